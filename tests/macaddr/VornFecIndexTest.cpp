/*
 * Checks which FEC indexes the chips use for receiving and dropping. The receive index follows
 * from a major revision, or from the oldest FAP type in the system, depending on a flag in the
 * chip status. The drop index is derived from the receive index, and unsupported input stops with
 * an assertion whose text the tests compare.
 */
#include <gtest/gtest.h>

#include "macaddr/VornFecIndex.h"
#include "tests/support/StopText.h"

namespace {

using Hardware::VornMact::receiveL2FecIndexForRevMajor;
using Hardware::VornMact::vornFecDropFecIndex;
using Hardware::VornMact::vornFecReceiveL2FecIndex;
using TestSupport::stopText;

// Sets the two inputs of the choice: the flag that picks the method, and the FAP type it starts
// from.
Qor::Ptr<const Hardware::Vorn::Status> chipStatus(bool byRevMajor, Hardware::Vorn::FapType oldest) {
  auto s = Qor::makePtr<Hardware::Vorn::Status>();
  s->fecIndexByRevMajorIs(byRevMajor);
  s->oldestFapInSystemIs(oldest);
  return s;
}

}  // namespace

TEST(VornFecIndex, RevisionMajorSelectsTheIndexes) {
  struct Case {
    Hardware::Vorn::FapRevMajor major;
    U32 receive;  // 0: stops with the text
    const char* stop;
  };
  const Case cases[] = {
      {0, 0, "fapRevMajor != Hardware::Vorn::majorUnknown_"},
      {1, 0x6FFC, nullptr},
      {2, 0x6FFC, nullptr},
      {3, 0x1EFFC, nullptr},
      {4, 0x1EFFC, nullptr},
      {5, 0xEFFC, nullptr},
      {6, 0, "false"},
      {7, 0, "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.major);
    if (c.stop != nullptr) {
      EXPECT_EQ(stopText([&] { receiveL2FecIndexForRevMajor(c.major); }), c.stop);
    } else {
      EXPECT_EQ(receiveL2FecIndexForRevMajor(c.major), c.receive);
    }
  }
}

TEST(VornFecIndex, ChipStatusSelectsByRevisionOrFapType) {
  struct Case {
    const char* name;
    bool byRevMajor;
    Hardware::Vorn::FapType oldest;
    U32 receive;
    const char* stop;
  };
  // The decimal and hexadecimal values agree: 126972 is 0x1EFFC and 28668 is 0x6FFC, so both
  // methods give gen3 and gen4 the same receive index.
  const Case cases[] = {
      {"by FAP type, gen4", false, Hardware::Vorn::fapTypeGen4_, 126972, nullptr},
      {"by FAP type, gen3", false, Hardware::Vorn::fapTypeGen3_, 28668, nullptr},
      {"by FAP type, gen1", false, Hardware::Vorn::fapTypeGen1_, 0,
       "vornStatus->oldestFapInSystem() == Hardware::Vorn::fapTypeGen3_"},
      {"by revision, gen3 oldest is major 1", true, Hardware::Vorn::fapTypeGen3_, 0x6FFC, nullptr},
      {"by revision, gen4 oldest is major 3", true, Hardware::Vorn::fapTypeGen4_, 0x1EFFC, nullptr},
      {"by revision, FAP type without a major", true, Hardware::Vorn::fapTypeGen1_, 0,
       "fapRevMajor != Hardware::Vorn::majorUnknown_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto status = chipStatus(c.byRevMajor, c.oldest);
    if (c.stop != nullptr) {
      EXPECT_EQ(stopText([&] { vornFecReceiveL2FecIndex(status); }), c.stop);
      // The drop index stops with the same text because it depends on the same selection.
      EXPECT_EQ(stopText([&] { vornFecDropFecIndex(status); }), c.stop);
    } else {
      EXPECT_EQ(vornFecReceiveL2FecIndex(status), c.receive);
      // The drop FEC directly follows the receive FEC, for example 126972 and 126973.
      EXPECT_EQ(vornFecDropFecIndex(status), c.receive + 1);
    }
  }
}
