// A whole number from 0 to a maximum, checked where it is made: from a number or from its
// decimal text form, both throwing Qor::RangeException with the type's own range text. Its
// text form is the decimal number.
#pragma once

#include <ostream>
#include <string_view>

#include "platform/qor/Types.h"

namespace Hardware::VornMact {

// value, or the range exception with rangeText when it is above max.
U64 rangeValueChecked(U64 value, U64 max, const char* rangeText);
// The number a text spells; a text that is not a plain decimal number is out of range too.
U64 rangeValueParsed(std::string_view text, const char* rangeText);

template <typename Value, Value kMaxValue, const char* kRangeText>
class RangeValue {
 public:
  static constexpr Value kMax = kMaxValue;

  constexpr RangeValue() = default;
  explicit RangeValue(U32 value) : value_(checked(value)) {}
  explicit RangeValue(std::string_view text) : value_(checked(rangeValueParsed(text, kRangeText))) {}

  constexpr Value value() const { return value_; }
  friend constexpr bool operator==(const RangeValue&, const RangeValue&) = default;
  friend std::ostream& operator<<(std::ostream& os, const RangeValue& v) { return os << U64{v.value_}; }

 private:
  static Value checked(U64 value) { return static_cast<Value>(rangeValueChecked(value, kMax, kRangeText)); }

  Value value_ = 0;
};

}  // namespace Hardware::VornMact
