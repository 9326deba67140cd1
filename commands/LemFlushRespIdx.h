// The index of a traversal command's three response words: 0 the response's S-channel header
// word, 1 the number of entries found, 2 the number of entries written.
#pragma once

#include "commands/RangeValue.h"

namespace Hardware::VornMact {

inline constexpr char kLemFlushRespIdxRangeText[] = "LemFlushRespIdx::value < 0 or > 2 not allowed";

// Built from a number or a text, it throws Qor::RangeException outside 0 to 2.
class LemFlushRespIdx : public RangeValue<U32, 2, kLemFlushRespIdxRangeText> {
 public:
  using RangeValue::RangeValue;
};

}  // namespace Hardware::VornMact
