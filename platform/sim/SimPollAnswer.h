// A wrong answer that a simulated chip gives to its polls, so that tests reach the poll
// helper's failure paths: the chip still copies its records, then the response words of each
// poll it answers (or only of the poll of one chunk) carry the opcode and counts set here.
#pragma once

#include <optional>

#include "platform/qor/Types.h"

namespace Sim {

struct SimPollAnswer {
  std::optional<U32> opcode;   // response opcode (a completed poll answers 0x3f)
  std::optional<U32> found;    // entries found (word 1)
  std::optional<U32> written;  // entries written (word 2)
  // Only the poll whose range starts at this table index; every poll when unset.
  std::optional<U32> idxEnd;

  bool empty() const { return !opcode && !found && !written; }
};

// Whether the message in slot, before it executes, is a poll (a traversal with a DMA area)
// that the answer covers. The response overwrites the front of the slot, so this is asked
// first.
bool pollAnswerCovers(const SimPollAnswer& answer, const U8* slot, U32 hver);
// Rewrites the response that the chip wrote into slot.
void pollAnswerApply(const SimPollAnswer& answer, U8* slot, U32 dwcRead);

}  // namespace Sim
