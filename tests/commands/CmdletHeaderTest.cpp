// The header word of every command family follows the chip type of the fill, not the header
// version the command was last given: a direct fill writes the right block, and the verify
// hook accepts a correct message after the command was filled for the other chip-type family.
#include <gtest/gtest.h>

#include <functional>

#include "commands/MactSchanAgingCmd.h"
#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "commands/MactSchanMacMarkCmd.h"
#include "tests/commands/CmdletTestSupport.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::DestinationId;
using VornMact::Test::makeStatus;

const auto kAllFaps = SchanAccel::Fapmask::allFaps();

struct Family {
  const char* name;
  std::function<Qor::Ptr<MactSchanCmd>()> make;
  U32 opcode;
  U32 dataLen;
};

const Family kFamilies[] = {
    {"CPU request",
     [] {
       return mactSchanCpuRequestMacAddCmdFactory(kAllFaps, makeStatus(), Ovix::EthAddr(2, 0, 0, 0, 0, 1), 10,
                                                  DestinationId(0x42, 2), Bridging::EntryType::configuredStatic);
     },
     0x3c, 28},
    {"traversal",
     [] {
       return mactSchanMacMarkCmdFactory(kAllFaps, makeStatus(), 0, DestinationId::null(),
                                         Hardware::Vorn::LagMode::lagMode0, 2048, 0);
     },
     0x3e, 52},
    {"register write", [] { return mactSchanAgingCmdFactory(kAllFaps, makeStatus()); }, 0x0d, 4},
};

struct ChipCase {
  Hardware::ChipType chipType;
  Hardware::ChipType otherFamily;  // a chip type whose header version differs
  U32 block;
};

// Block 52 in bits 20-25 on chip types 3 and 4; 64 and 71 in bits 19-25 on the others.
constexpr ChipCase kChips[] = {{3, 5, 52}, {4, 10, 52}, {5, 3, 64}, {7, 3, 64},
                               {8, 4, 64}, {9, 3, 64},  {10, 4, 71}};

TEST(CmdletHeader, DirectFillWritesTheBlockOfItsChipTypeWhateverCameBefore) {
  for (const Family& f : kFamilies) {
    for (const ChipCase& c : kChips) {
      SCOPED_TRACE(std::string(f.name) + " on chip type " + std::to_string(c.chipType));
      auto cmd = f.make();
      VornMact::Test::fillAsRing(*cmd, c.otherFamily);
      // No header version set for this fill: the fill alone decides.
      VornMact::Test::Slot slot;
      slot.bytes.fill(VornMact::Test::kSlotPattern);
      cmd->fillSchanCmdlet(slot.bytes.data(), c.chipType, 0);
      const auto header = SchanAccel::decodeCmdletHeader(slot.bytes.data(), SchanAccel::schanCmdHver(c.chipType));
      EXPECT_EQ(header.opcode, f.opcode);
      EXPECT_EQ(header.block, c.block);
      EXPECT_EQ(header.dataLen, f.dataLen);
      EXPECT_EQ(slot.word(0), SchanAccel::cmdletHeaderWord(SchanAccel::schanCmdHver(c.chipType), f.opcode, c.block,
                                                           f.dataLen));
    }
  }
}

TEST(CmdletHeader, VerifyHookAcceptsACorrectMessageAfterAFillForTheOtherFamily) {
  for (const Family& f : kFamilies) {
    for (const ChipCase& c : kChips) {
      SCOPED_TRACE(std::string(f.name) + " on chip type " + std::to_string(c.chipType));
      auto cmd = f.make();
      const VornMact::Test::Slot slot = VornMact::Test::fillAsRing(*cmd, c.chipType);
      VornMact::Test::fillAsRing(*cmd, c.otherFamily);
      EXPECT_TRUE(cmd->verifySchanCmdlet_py(slot.address(), c.chipType, 0));
    }
  }
}

}  // namespace
}  // namespace Hardware::VornMact
