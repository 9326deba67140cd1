// The index of a traversal command's three response words: 0 the response's S-channel header
// word, 1 the number of entries found, 2 the number of entries written.
#pragma once

#include <ostream>
#include <string_view>

#include "platform/qor/Types.h"

namespace Hardware::VornMact {

class LemFlushRespIdx {
 public:
  static constexpr U32 kMax = 2;

  constexpr LemFlushRespIdx() = default;
  // Both throw Qor::RangeException outside 0 to 2; the text form is the decimal number.
  explicit LemFlushRespIdx(U32 value);
  explicit LemFlushRespIdx(std::string_view text);

  constexpr U32 value() const { return value_; }
  friend constexpr bool operator==(const LemFlushRespIdx&, const LemFlushRespIdx&) = default;
  friend std::ostream& operator<<(std::ostream& os, const LemFlushRespIdx& idx) { return os << idx.value_; }

 private:
  U32 value_ = 0;
};

}  // namespace Hardware::VornMact
