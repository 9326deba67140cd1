#include "commands/LemFlushRespIdx.h"

#include <charconv>

#include "platform/qor/RangeException.h"

namespace Hardware::VornMact {
namespace {

constexpr const char* kRangeText = "LemFlushRespIdx::value < 0 or > 2 not allowed";

U32 checked(U64 value) {
  if (value > LemFlushRespIdx::kMax) throw Qor::RangeException(kRangeText);
  return static_cast<U32>(value);
}

// A text that is not a plain decimal number is no index in range either.
U64 parsed(std::string_view text) {
  U64 value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) throw Qor::RangeException(kRangeText);
  return value;
}

}  // namespace

LemFlushRespIdx::LemFlushRespIdx(U32 value) : value_(checked(value)) {}
LemFlushRespIdx::LemFlushRespIdx(std::string_view text) : value_(checked(parsed(text))) {}

}  // namespace Hardware::VornMact
