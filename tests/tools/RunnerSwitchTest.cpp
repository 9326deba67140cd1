// How the runner reads its switch: interface names to system ports, and whether a chip's entry
// of a static entry's key holds it as that static entry.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "registers/VornMactCpuRequestRequest.h"
#include "tools/RunnerSwitch.h"

namespace {

using Runner::StaticMac;
using Sim::SimMacEntry;

constexpr Hardware::ChipType kChipType = 5;
const Ovix::EthAddr kMac(0, 0, 0, 0, 0, 1);

// An entry of the key (vlan 10, kMac) with its record changed by edit.
SimMacEntry entry(U64 payloadValue, const std::function<void(Hardware::VornMactCpuRequestRequest&)>& edit,
                  U16 vlan = 10) {
  // Starts from a record with the key and payload value; edit then sets the bits that say what the
  // value means, such as a system port, a FEC or a LAG.
  SimMacEntry::Record record = SimMacEntry::of(kChipType, kMac, vlan, payloadValue, false, 0).record();
  // The view writes directly into the bytes of record, so the entry returned below is built from
  // the changed bytes.
  Hardware::VornMactCpuRequestRequest v(kChipType, record.data(), SimMacEntry::kRecordBytes, true, 0);
  edit(v);
  return SimMacEntry(kChipType, record);
}
// As the agent programs a static entry on a system port.
SimMacEntry staticOnPort(U16 port, U16 vlan = 10) {
  return entry(port, [](auto& v) { v.lemReqPayloadSysportBitIs(1); v.lemReqPayloadSwProgrammedBitIs(1); }, vlan);
}

TEST(RunnerSwitch, FrontPanelInterfacesAreNamedExactlyAndTakeSystemPortsTheDecodeTakes) {
  struct Case {
    const char* intf;
    std::optional<U16> systemPort;
  };
  // The system port is the interface number plus 16, so Ethernet1 to Ethernet8 give 17 to 24. A
  // number outside 1 to 8, a leading zero, a trailing letter or a different case gives no port.
  const Case cases[] = {{"Ethernet1", 17}, {"Ethernet2", 18}, {"Ethernet8", 24}, {"Ethernet0", std::nullopt},
                        {"Ethernet9", std::nullopt}, {"Ethernet4x", std::nullopt}, {"Ethernet04", std::nullopt},
                        {"ethernet4", std::nullopt}, {"Cpu", std::nullopt}, {"", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intf);
    EXPECT_EQ(Runner::systemPortOf(c.intf), c.systemPort);
    // The poll decode takes system ports 2 to 4095.
    if (c.systemPort) {
      EXPECT_TRUE(*c.systemPort >= 2 && *c.systemPort <= 4095);
    }
  }
}

// The value alone never decides: 18 is the port of Ethernet2, yet it is refused when the entry is
// learned, is in another VLAN, or marks the value as a FEC, a LAG or a drop.
TEST(RunnerSwitch, AChipHoldsAStaticEntryOnlyWithItsDestinationAndAStaticType) {
  // The static entry is vlan 10, kMac on intf.
  struct Case {
    const char* name;
    const char* intf;
    SimMacEntry held;
    bool holds;
  };
  // Resolves to system port 18. The case with port 2 catches a comparison that forgets the offset
  // of 16.
  const char* const onEthernet2 = "Ethernet2";
  const Case cases[] = {
      {"static on its port", onEthernet2, staticOnPort(18), true},
      {"static on its port, not software programmed", onEthernet2,
       entry(18, [](auto& v) { v.lemReqPayloadSysportBitIs(1); }), true},
      {"learned on its port", onEthernet2, SimMacEntry::learned(kChipType, kMac, 10, 18), false},
      {"learned on another port", onEthernet2, SimMacEntry::learned(kChipType, kMac, 10, 20), false},
      {"static on another port", onEthernet2, staticOnPort(20), false},
      {"static on the port's number without the offset", onEthernet2, staticOnPort(2), false},
      {"static in another VLAN", onEthernet2, staticOnPort(18, 11), false},
      {"a FEC of the port's value", onEthernet2, entry(18, [](auto& v) { v.lemReqPayloadFecBitIs(1); }), false},
      {"a LAG", onEthernet2, entry(18, [](auto& v) { v.lemReqPayloadSysportBitIs(1); v.lemReqPayloadHwLagBitsIs(3); }), false},
      {"a drop entry", onEthernet2,
       entry(18, [](auto& v) { v.lemReqPayloadSysportBitIs(1); v.lemReqSaDropBitIs(1); }), false},
      {"Cpu behind the receive FEC", "Cpu",
       entry(Runner::kReceiveFec, [](auto& v) { v.lemReqPayloadFecBitIs(1); v.lemReqPayloadSwProgrammedBitIs(1); }), true},
      {"Router behind another FEC", "Router",
       entry(Runner::kReceiveFec + 1, [](auto& v) { v.lemReqPayloadFecBitIs(1); }), false},
      {"an interface the switch does not have", "Ethernet99", staticOnPort(18), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failing case prints the destination and type read from the entry, which shows which of the
    // two conditions went wrong.
    EXPECT_EQ(Runner::holdsAsStatic(c.held, StaticMac{10, kMac, c.intf}), c.holds) << Runner::destinationText(c.held) << " "
                                                                << Runner::entryTypeText(c.held);
  }
}

TEST(RunnerSwitch, DestinationTextNamesTheFrontPanelInterfaceOfASystemPort) {
  // The interface is the port less 16, so 17 is Ethernet1.
  EXPECT_EQ(Runner::destinationText(staticOnPort(17)), "system port 17 (Ethernet1)");
  EXPECT_EQ(Runner::destinationText(staticOnPort(24)), "system port 24 (Ethernet8)");
  // 16 and 25 lie just outside the range of 17 to 24, so the number stands without an interface
  // name.
  EXPECT_EQ(Runner::destinationText(staticOnPort(16)), "system port 16");
  EXPECT_EQ(Runner::destinationText(staticOnPort(25)), "system port 25");
}

}  // namespace
