/*
 * Checks how an interface name or a LAG destination id turns into a chip destination, which is a
 * value paired with a type number. The interface tests look names up in a hand-filled chip status,
 * where a LAG entry takes precedence over a port id and Cpu and Router go to the receive FEC
 * whatever the tables hold. A name without a usable destination gives the null destination, while
 * a value beyond the range throws.
 */
#include <gtest/gtest.h>

#include "macaddr/VornDestination.h"
#include "platform/qor/RangeException.h"
#include "platform/qor/Trace.h"

namespace {

using Hardware::Vorn::DestinationId;
using Hardware::Vorn::LagDestinationId;
using Hardware::VornMact::destIdFromIntf;
using Hardware::VornMact::destIdFromLagDestId;

constexpr LagDestinationId kValidLag{true, true, 5, 4096};
constexpr LagDestinationId kInvalidLag{false, true, 5, 4096};

// Gen4 chips: receive FEC 0x1EFFC. Ethernet1 port 17; Port-Channel1 a valid LAG that also
// has a system port; Port-Channel2 a LAG whose destination id is not valid but that has a
// port; Cpu and Router both in the LAG and port tables.
Qor::Ptr<const Hardware::Vorn::Status> chipStatus() {
  auto s = Qor::makePtr<Hardware::Vorn::Status>();
  s->oldestFapInSystemIs(Hardware::Vorn::fapTypeGen4_);
  s->systemPhyPortIdIs("Ethernet1", 17);
  // Port id 40 must not surface in a result: the LAG entry of the same name wins and gives 0xC005.
  s->systemPhyPortIdIs("Port-Channel1", 40);
  s->systemPhyPortIdIs("Port-Channel2", 41);
  s->systemPhyPortIdIs("Cpu", 42);
  s->systemPhyPortIdIs("Router", 43);
  s->lagStatusIs("Port-Channel1", kValidLag);
  s->lagStatusIs("Port-Channel2", kInvalidLag);
  s->lagStatusIs("Cpu", kValidLag);
  s->lagStatusIs("Router", kValidLag);
  return s;
}

}  // namespace

TEST(VornDestination, InterfaceRules) {
  struct Case {
    const char* intf;
    DestinationId expected;
    const char* trace;  // level-9 trace line, or null
  };
  // LAG 5 becomes 0xC000 + 5 = 0xC005 with type 3, while port 17 stays 17 with type 2.
  const Case cases[] = {
      {"Ethernet1", DestinationId(17, 2), nullptr},
      {"Port-Channel1", DestinationId(0xC005, 3), nullptr},
      {"Port-Channel2", DestinationId::null(), "Invalid lagDestId for Port-Channel2"},
      {"Cpu", DestinationId(0x1EFFC, 5), nullptr},
      {"Router", DestinationId(0x1EFFC, 5), nullptr},
      {"Ethernet9", DestinationId::null(), "Ethernet9 not found in lagStatus or systemPhyPortId"},
  };
  const auto status = chipStatus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intf);
    Qor::TraceCapture capture("VornMacAddrSm");
    EXPECT_EQ(destIdFromIntf(status, c.intf), c.expected);
    if (c.trace != nullptr) {
      EXPECT_TRUE(capture.contains(c.trace));
    } else {
      // A case without an expected line demands silence, so a trace added to a successful lookup
      // fails here.
      EXPECT_TRUE(capture.lines().empty());
    }
  }
}

TEST(VornDestination, PortIdNoneGivesNullDestination) {
  auto s = Qor::makePtr<Hardware::Vorn::Status>();
  s->systemPhyPortIdIs("Ethernet1", 4096);
  EXPECT_EQ(destIdFromIntf(s, "Ethernet1"), DestinationId::null());
}

TEST(VornDestination, InterfaceUsesTheGivenLagRule) {
  const auto status = chipStatus();
  // Type 7 comes from this rule alone, so the result proves that the default LAG conversion was
  // not used.
  const auto rule = [](const LagDestinationId& l) { return DestinationId(l.lagId, 7); };
  EXPECT_EQ(destIdFromIntf(status, "Port-Channel1", rule), DestinationId(5, 7));
}

TEST(VornDestination, LagDestinationIdRules) {
  struct Case {
    const char* name;
    LagDestinationId lag;
    DestinationId expected;
  };
  // The LAG id is cut to 16 bits and the top two of them are set: 0x12345 becomes 0x2345 and then
  // 0xE345. The port number matters when the second flag is false.
  const Case cases[] = {
      {"not valid", {false, true, 5, 17}, DestinationId::null()},
      {"default", LagDestinationId{}, DestinationId::null()},
      {"LAG", {true, true, 5, 17}, DestinationId(0xC005, 3)},
      {"LAG id cut to 16 bits", {true, true, 0x12345, 17}, DestinationId(0xE345, 3)},
      {"LAG with low 14 bits all ones", {true, true, 0x3FFF, 17}, DestinationId(0xFFFF, 3)},
      {"single port", {true, false, 5, 17}, DestinationId(17, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(destIdFromLagDestId(c.lag), c.expected);
  }
}

TEST(VornDestination, ValueAbove0x1FFFFThrows) {
  using Hardware::Vorn::DestIdType;
  // 0x1FFFF is still accepted, one more throws.
  EXPECT_EQ(Hardware::VornMact::checkedDestinationId(0x1FFFF, DestIdType::fec), DestinationId(0x1FFFF, 5));
  try {
    Hardware::VornMact::checkedDestinationId(0x20000, DestIdType::fec);
    ADD_FAILURE() << "no exception";
  } catch (const Qor::RangeException& e) {
    EXPECT_STREQ(e.what(), "DestinationId::destination < DestinationId::min or > DestinationId::maxRange not allowed");
  }
}
