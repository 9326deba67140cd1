// The 3-bit age status of a MAC table entry (lemReqAgePayloadAgeStatus of the CPU request
// record): the insert command writes it, the poll decode reads it back.
#pragma once

#include "commands/RangeValue.h"

namespace Hardware::VornMact {

inline constexpr char kAgeStatusRangeText[] = "AgeStatus::value < 0 or > 7 not allowed";

// Built from a number or a text, it throws Qor::RangeException outside 0 to 7.
class AgeStatus : public RangeValue<U8, 7, kAgeStatusRangeText> {
 public:
  using RangeValue::RangeValue;
};

}  // namespace Hardware::VornMact
