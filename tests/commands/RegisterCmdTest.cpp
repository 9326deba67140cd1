// Register writes of the aging, event FIFO and flush-database access commands: the message per
// chip type (header, address, register image, the rest of the slot clear), the chips the
// event FIFO set-up is for, and the stops on chips without the register.
#include <gtest/gtest.h>

#include <functional>

#include "commands/MactMngmntReqAccessFluDbCmd.h"
#include "commands/MactSchanAgingCmd.h"
#include "commands/MactSchanEventFifoCfgCmd.h"
#include "platform/qor/FatalAssertion.h"
#include "tests/commands/CmdletTestSupport.h"

namespace Hardware::VornMact {
namespace {

using Test::Corruption;
using Test::expectVerifyRefuses;
using Test::fillAsRing;
using Test::makeStatus;

const auto kAllFaps = SchanAccel::Fapmask::allFaps();

Qor::Ptr<MactSchanCmd> aging() { return mactSchanAgingCmdFactory(kAllFaps, makeStatus()); }
Qor::Ptr<MactSchanCmd> eventFifo(bool on) { return mactSchanEventFifoCfgCmdFactory(kAllFaps, makeStatus(), on); }
Qor::Ptr<MactSchanCmd> fluDb(bool on) { return mactMngmntReqAccessFluDbCmdFactory(kAllFaps, makeStatus(), on); }

struct Case {
  const char* name;
  std::function<Qor::Ptr<MactSchanCmd>()> make;
  MactCmdType kind;
  Hardware::ChipType chipType;
  std::array<U32, 3> words;  // header, register address, register image
};

// Header words: opcode 0x0d, 4 data bytes, block 52 in bits 20-25 or 64 and 71 in bits 19-25.
const Case kCases[] = {
    // The table's entry count plus 32.
    {"aging on chip type 3", aging, macAging_, 3, {0x37400200, 0x228, 0x40020}},
    {"aging on chip type 5", aging, macAging_, 5, {0x36000200, 0x232, 0xc0020}},
    {"aging on chip type 7", aging, macAging_, 7, {0x36000200, 0x232, 0xc0020}},
    {"aging on chip type 8", aging, macAging_, 8, {0x36000200, 0x227, 0x40020}},
    {"aging on chip type 10", aging, macAging_, 10, {0x36380200, 0x232, 0xc0020}},
    // Full threshold 0x7f in bits 0-6, FID access bit 7, profile 3 in bits 8-9, OLP bit 10.
    {"event FIFO on, chip type 3", [] { return eventFifo(true); }, macEventFifoCfg_, 3, {0x37400200, 0x23c, 0x7ff}},
    {"event FIFO off, chip type 3", [] { return eventFifo(false); }, macEventFifoCfg_, 3, {0x37400200, 0x23c, 0x3ff}},
    // As chip type 3, and the exceed-limit stamp 0xff in bits 11-18.
    {"event FIFO off, chip type 4", [] { return eventFifo(false); }, macEventFifoCfg_, 4, {0x37400200, 0x23c, 0x7fbff}},
    // FID access bit 0, profile bits 1-2, OLP bit 3, stamp bits 4-11, no full threshold.
    {"event FIFO on, chip type 5", [] { return eventFifo(true); }, macEventFifoCfg_, 5, {0x36000200, 0x24b, 0xfff}},
    {"event FIFO off, chip type 5", [] { return eventFifo(false); }, macEventFifoCfg_, 5, {0x36000200, 0x24b, 0xff7}},
    {"event FIFO on, chip type 8", [] { return eventFifo(true); }, macEventFifoCfg_, 8, {0x36000200, 0x23b, 0xfff}},
    {"event FIFO off, chip type 10", [] { return eventFifo(false); }, macEventFifoCfg_, 10, {0x36380200, 0x24b, 0xff7}},
    {"flush-database access on, chip type 5", [] { return fluDb(true); }, macMngmntReqAccessFluDb_, 5,
     {0x36000200, 0x289, 1}},
    {"flush-database access off, chip type 5", [] { return fluDb(false); }, macMngmntReqAccessFluDb_, 5,
     {0x36000200, 0x289, 0}},
    {"flush-database access on, chip type 8", [] { return fluDb(true); }, macMngmntReqAccessFluDb_, 8,
     {0x36000200, 0x289, 1}},
    {"flush-database access on, chip type 10", [] { return fluDb(true); }, macMngmntReqAccessFluDb_, 10,
     {0x36380200, 0x289, 1}},
};

TEST(RegisterCmd, MessagePerChipType) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto cmd = c.make();
    EXPECT_EQ(cmd->cmdType(), c.kind);
    EXPECT_EQ(cmd->dwc_write(), 3U);
    EXPECT_EQ(cmd->dwc_read(), 0U);
    const auto slot = fillAsRing(*cmd, c.chipType);
    std::vector<U32> expected(c.words.begin(), c.words.end());
    expected.resize(SchanAccel::kSchanCmdletBytes / 4, 0);  // the whole slot is cleared
    EXPECT_EQ(slot.words(SchanAccel::kSchanCmdletBytes / 4), expected);
    EXPECT_TRUE(cmd->verifySchanCmdlet_py(slot.address(), c.chipType, 0));
  }
}

TEST(RegisterCmd, VerifyHookFindsAWrongAddressOrValue) {
  const Corruption kCorruptions[] = {
      {"header", 0, 0x80000, " wrong header --"},
      {"address", 1, 0x8, " msgp->address: "},
      {"value", 2, 0x8, " wrong mactEventFifoEnableOlp: "},
  };
  expectVerifyRefuses(*eventFifo(true), 5, kCorruptions);
}

TEST(RegisterCmd, StopsOnChipsWithoutTheRegister) {
  struct Stop {
    const char* name;
    std::function<Qor::Ptr<MactSchanCmd>()> make;
    Hardware::ChipType chipType;
    U8 coreId;
    const char* text;
  };
  const Stop kStops[] = {
      {"flush-database access on chip type 3", [] { return fluDb(true); }, 3, 0, "0"},
      {"flush-database access on chip type 4", [] { return fluDb(false); }, 4, 0, "0"},
      {"aging on chip type 6", aging, 6, 0, "0"},
      {"event FIFO on chip type 6", [] { return eventFifo(true); }, 6, 0, "0"},
      {"aging on core 1", aging, 5, 1, "identifier < 1"},
  };
  for (const Stop& s : kStops) {
    SCOPED_TRACE(s.name);
    auto cmd = s.make();
    try {
      fillAsRing(*cmd, s.chipType, s.coreId);
      ADD_FAILURE() << "no stop";
    } catch (const Qor::FatalAssertion& e) {
      EXPECT_EQ(e.text(), s.text);
    }
  }
}

TEST(MactSchanEventFifoCfgCmd, IsForMaskTypes2To6Only) {
  auto first = mactSchanEventFifoCfgCmdFactory(kAllFaps, makeStatus(), true);
  auto second = mactSchanEventFifoCfgCmdFactory(kAllFaps, makeStatus(), false);
  const auto list = first->fapMaskTypesList();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->maskTypes(), (std::set<Hardware::Vorn::FapMaskType>{2, 3, 4, 5, 6}));
  // One list for the process.
  EXPECT_EQ(second->fapMaskTypesList().get(), list.get());
  // The other commands are for every chip of their fapmask.
  EXPECT_FALSE(aging()->fapMaskTypesList());
  EXPECT_FALSE(fluDb(true)->fapMaskTypesList());
}

}  // namespace
}  // namespace Hardware::VornMact
