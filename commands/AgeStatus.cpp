#include "commands/AgeStatus.h"

#include <charconv>

#include "platform/qor/RangeException.h"

namespace Hardware::VornMact {
namespace {

constexpr const char* kRangeText = "AgeStatus::value < 0 or > 7 not allowed";

U8 checked(U64 value) {
  if (value > AgeStatus::kMax) throw Qor::RangeException(kRangeText);
  return static_cast<U8>(value);
}

// A text that is not a plain decimal number is no age status in range either.
U64 parsed(std::string_view text) {
  U64 value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) throw Qor::RangeException(kRangeText);
  return value;
}

}  // namespace

AgeStatus::AgeStatus(U32 value) : value_(checked(value)) {}
AgeStatus::AgeStatus(std::string_view text) : value_(checked(parsed(text))) {}

}  // namespace Hardware::VornMact
