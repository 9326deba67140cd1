/*
 * Matches command slots against a configured wrong answer and patches the response words of a
 * matching one, leaving the fields that the answer does not set as the chip wrote them.
 */
#include "platform/sim/SimPollAnswer.h"

#include <array>

#include "platform/schanaccel/SchanAccelCmdRing.h"
#include "platform/schanaccel/SchanCmd.h"

namespace Sim {
namespace {

constexpr U32 kOpTraversal = 0x3e;
constexpr U32 kDmaAreaWord = 10;
constexpr U32 kIdxEndWord = 13;
constexpr U32 kResponseWords = 3;

}  // namespace

bool pollAnswerCovers(const SimPollAnswer& answer, const U8* slot, U32 hver) {
  if (answer.empty()) return false;
  const SchanAccel::CmdletHeader h = SchanAccel::decodeCmdletHeader(slot, hver);
  if (h.opcode != kOpTraversal || SchanAccel::cmdletWord(slot, kDmaAreaWord) == 0) return false;
  return !answer.idxEnd || SchanAccel::cmdletWord(slot, kIdxEndWord) == *answer.idxEnd;
}

void pollAnswerApply(const SimPollAnswer& answer, U8* slot, U32 dwcRead) {
  // All three words are read and written back below, so a shorter response is left untouched.
  if (dwcRead < kResponseWords) return;
  const U8* resp = SchanAccel::SchanAccelCmdRing::slotResponse(slot);
  std::array<U32, kResponseWords> words{};
  for (U32 i = 0; i < kResponseWords; ++i) words[i] = SchanAccel::cmdletWord(resp, i);
  // The opcode fills bits 26 to 31 and the mask keeps the lower 26 bits; opcode 0x3f sets the top
  // bits to 0xFC000000.
  if (answer.opcode) words[0] = (words[0] & 0x03FFFFFFU) | (*answer.opcode << 26);
  if (answer.found) words[1] = *answer.found;
  if (answer.written) words[2] = *answer.written;
  SchanAccel::SchanAccelCmdRing::slotResponseIs(slot, words.data(), kResponseWords);
}

}  // namespace Sim
