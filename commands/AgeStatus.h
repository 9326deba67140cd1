// The 3-bit age status of a MAC table entry (lemReqAgePayloadAgeStatus of the CPU request
// record): the insert command writes it, the poll decode reads it back.
#pragma once

#include <ostream>
#include <string_view>

#include "platform/qor/Types.h"

namespace Hardware::VornMact {

class AgeStatus {
 public:
  static constexpr U8 kMax = 7;

  constexpr AgeStatus() = default;
  // Both throw Qor::RangeException outside 0 to 7; the text form is the decimal number.
  explicit AgeStatus(U32 value);
  explicit AgeStatus(std::string_view text);

  constexpr U8 value() const { return value_; }
  friend constexpr bool operator==(const AgeStatus&, const AgeStatus&) = default;
  friend std::ostream& operator<<(std::ostream& os, const AgeStatus& age) { return os << unsigned{age.value_}; }

 private:
  U8 value_ = 0;
};

}  // namespace Hardware::VornMact
