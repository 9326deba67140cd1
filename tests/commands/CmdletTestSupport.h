// Shared by the command tests: a chip status, a command filled into one ring slot the way a
// ring does it (header version of the chip type, then the fill), the slot's bytes first set to
// a pattern so that a word the fill forgets to clear shows, and the verify hook run over
// corrupted copies of a filled message.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

#include "platform/qor/Ptr.h"
#include "platform/qor/Trace.h"
#include "platform/schanaccel/SchanCmd.h"
#include "platform/vorn/Status.h"
#include "platform/vorn/VornSchanCmdlet.h"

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

// Bits flipped in one word of a filled message, and the text the verify hook's trace must name.
struct Corruption {
  const char* name;
  U32 word;
  U32 xorBits;
  const char* trace;
};

// For each corruption: fills cmd for chipType, flips the bits, and expects the verify hook to
// refuse the message with a trace line holding the corruption's text.
inline void expectVerifyRefuses(Hardware::Vorn::VornSchanCmdlet& cmd, Hardware::ChipType chipType,
                                std::span<const Corruption> corruptions) {
  for (const Corruption& c : corruptions) {
    SCOPED_TRACE(c.name);
    auto slot = fillAsRing(cmd, chipType);
    SchanAccel::cmdletWordIs(slot.bytes.data(), c.word, slot.word(c.word) ^ c.xorBits);
    Qor::TraceCapture trace("VornMactSchanTypes", 2);
    EXPECT_FALSE(cmd.verifySchanCmdlet_py(slot.address(), chipType, 0));
    EXPECT_TRUE(trace.contains(c.trace)) << (trace.lines().empty() ? "" : trace.lines().back());
  }
}

}  // namespace Hardware::VornMact::Test
