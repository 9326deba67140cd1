// Shared by the command tests: a chip status, and a command filled into one ring slot the way
// a ring does it (header version of the chip type, then the fill), the slot's bytes first set
// to a pattern so that a word the fill forgets to clear shows.
#pragma once

#include <array>
#include <vector>

#include "platform/qor/Ptr.h"
#include "platform/schanaccel/SchanCmd.h"
#include "platform/vorn/Status.h"

namespace Hardware::VornMact::Test {

inline constexpr U8 kSlotPattern = 0xA5;

struct Slot {
  std::array<U8, SchanAccel::kSchanCmdletBytes> bytes;
  U32 word(U32 i) const { return SchanAccel::cmdletWord(bytes.data(), i); }
  std::vector<U32> words(U32 n) const {
    std::vector<U32> out;
    for (U32 i = 0; i < n; ++i) out.push_back(word(i));
    return out;
  }
  U64 address() const { return reinterpret_cast<U64>(bytes.data()); }
};

inline Slot fillAsRing(SchanAccel::SchanCmdBase& cmd, Hardware::ChipType chipType, U8 coreId = 0) {
  Slot slot;
  slot.bytes.fill(kSlotPattern);
  cmd.hverIs(SchanAccel::schanCmdHver(chipType));
  cmd.fillSchanCmdlet(slot.bytes.data(), chipType, coreId);
  return slot;
}

inline Qor::Ptr<Hardware::Vorn::Status> makeStatus(Hardware::Vorn::FapType oldestFap = Hardware::Vorn::fapTypeGen4_) {
  auto status = Qor::makePtr<Hardware::Vorn::Status>();
  status->oldestFapInSystemIs(oldestFap);
  return status;
}

}  // namespace Hardware::VornMact::Test
