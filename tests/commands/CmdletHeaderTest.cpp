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
  // Word 0 worked out by hand (opcode in bits 26-31, data length in bytes in bits 7-13) for
  // block 52 in bits 20-25, and blocks 64 and 71 in bits 19-25.
  U32 wordBlock52;
  U32 wordBlock64;
  U32 wordBlock71;

  U32 word(U32 block) const { return block == 52 ? wordBlock52 : block == 64 ? wordBlock64 : wordBlock71; }
};

const Family kFamilies[] = {
    {"CPU request",
     [] {
       return mactSchanCpuRequestMacAddCmdFactory(kAllFaps, makeStatus(), Ovix::EthAddr(2, 0, 0, 0, 0, 1), 10,
                                                  DestinationId(0x42, 2), Bridging::EntryType::configuredStatic);
     },
     0xF3400E00, 0xF2000E00, 0xF2380E00},  // opcode 0x3c, 28 bytes
    {"traversal",
     [] {
       return mactSchanMacMarkCmdFactory(kAllFaps, makeStatus(), 0, DestinationId::null(),
                                         Hardware::Vorn::LagMode::lagMode0, 2048, 0);
     },
     0xFB401A00, 0xFA001A00, 0xFA381A00},  // opcode 0x3e, 52 bytes
    {"register write", [] { return mactSchanAgingCmdFactory(kAllFaps, makeStatus()); },  // opcode 0x0d, 4 bytes
     0x37400200, 0x36000200, 0x36380200},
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
      EXPECT_EQ(slot.word(0), f.word(c.block));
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
