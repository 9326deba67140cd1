// The S-channel library's operations that the commands keep: filling a cmdlet into a buffer
// for a chip type and core, or for the first chip of the command's fapmask, the scripted forms
// by address, the hardware table and the core a command is for.
#include <gtest/gtest.h>

#include <functional>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "commands/MactSchanMacPollCmd.h"
#include "platform/schanaccel/HwTableBase.h"
#include "tests/commands/CmdletTestSupport.h"
#include "tests/support/StopText.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::DestinationId;

// Chip 4 of the status is of chip type 5 (revision major 3); chip 2 is not listed.
Qor::Ptr<Hardware::Vorn::Status> statusWithChip4() {
  auto status = VornMact::Test::makeStatus();
  status->fapIdIs("Fap4", 0x104);
  status->fapRevMajorIs("Fap4", 3);
  return status;
}

Qor::Ptr<MactSchanCpuRequestMacAddCmd> insertFor(const SchanAccel::Fapmask& fapmask) {
  return mactSchanCpuRequestMacAddCmdFactory(fapmask, statusWithChip4(), Ovix::EthAddr(2, 0, 0, 0, 0, 9), 12,
                                             DestinationId(0x77, 2), Bridging::EntryType::configuredStatic);
}

SchanAccel::Fapmask chips(std::initializer_list<U8> faps) {
  SchanAccel::Fapmask m;
  for (U8 f : faps) m.fapIdIs(SchanAccel::FapId(f), true);
  return m;
}

TEST(SchanCmdLibraryOps, FillIntoBufWritesTheMessageOfTheFirstChipOfKnownType) {
  auto cmd = insertFor(chips({2, 4}));
  const auto expected = VornMact::Test::fillAsRing(*cmd, 5);
  VornMact::Test::Slot slot;
  slot.bytes.fill(VornMact::Test::kSlotPattern);
  cmd->fillCmdIntoBuf(slot.bytes.data());
  EXPECT_EQ(slot.bytes, [&] {
    auto b = expected.bytes;
    std::fill(b.begin() + 32, b.end(), 0);  // the whole cmdlet is cleared first
    return b;
  }());
  VornMact::Test::Slot byAddress;
  byAddress.bytes.fill(VornMact::Test::kSlotPattern);
  cmd->fillCmdIntoBuf_py(byAddress.address());
  EXPECT_EQ(byAddress.bytes, slot.bytes);

  VornMact::Test::Slot forType3;
  cmd->fillCmdletsIntoBuf(SchanAccel::schan_cmd_buf_{forType3.bytes.data(), SchanAccel::kSchanCmdletBytes, 3, 0});
  EXPECT_EQ(forType3.words(8), VornMact::Test::fillAsRing(*cmd, 3).words(8));
  EXPECT_TRUE(cmd->verifySchanCmdlet_py(forType3.address(), 3, 0));
}

TEST(SchanCmdLibraryOps, FillsStopWithoutAChipBufferOrCoreTheyCanServe) {
  VornMact::Test::Slot slot;
  struct Case {
    const char* name;
    std::function<void()> fill;
    const char* text;
  };
  auto noKnownChip = insertFor(chips({2}));
  auto onCore1 = insertFor(chips({4}));
  onCore1->coreInfoIs(Hardware::Vorn::CoreInfo{1});
  const Case kCases[] = {
      {"no chip of known type", [&] { noKnownChip->fillCmdIntoBuf(slot.bytes.data()); },
       "fillCmdIntoBuf of a command without a chip of known chip type"},
      {"buffer smaller than a cmdlet",
       [&] { onCore1->fillCmdletsIntoBuf(SchanAccel::schan_cmd_buf_{slot.bytes.data(), 32, 5, 0}); },
       "cmdBuf.bytes >= kSchanCmdletBytes"},
      // The record layout serves core 0 only.
      {"core 1", [&] { onCore1->fillCmdIntoBuf(slot.bytes.data()); }, "identifier < 1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TestSupport::stopText(c.fill), c.text);
  }
  EXPECT_EQ(onCore1->coreInfo(), Hardware::Vorn::CoreInfo{1});
}

TEST(SchanCmdLibraryOps, ResponseByAddressAndTheTableInTheMetadata) {
  auto poll = mactSchanMacPollCmdFactory(chips({4}), statusWithChip4(), macPoll_, 0, DestinationId::null(),
                                         Hardware::Vorn::LagMode::lagMode0, 2048, 0, 0x4000, 2048);
  const U32 response[3] = {0xfc000000, 5, 5};
  poll->readRespFromBuf_py(reinterpret_cast<U64>(response));
  EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(1)), 5U);

  EXPECT_EQ(poll->metadata().table, nullptr);
  auto table = Qor::makePtr<SchanAccel::HwTableBase>("macTable");
  poll->tableIs(table);
  EXPECT_EQ(poll->metadata().table, table);
  poll->tableIs(nullptr);
  EXPECT_EQ(poll->metadata().table, nullptr);
}

}  // namespace
}  // namespace Hardware::VornMact
