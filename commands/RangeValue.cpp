/*
 * Checks numbers and decimal text for RangeValue, failing both with the caller's range text.
 */
#include "commands/RangeValue.h"

#include <charconv>

#include "platform/qor/RangeException.h"

namespace Hardware::VornMact {

U64 rangeValueChecked(U64 value, U64 max, const char* rangeText) {
  if (value > max) throw Qor::RangeException(rangeText);
  return value;
}

U64 rangeValueParsed(std::string_view text, const char* rangeText) {
  U64 value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes no sign or leading space; the end test rejects "12a", and ec rejects numbers
  // beyond 64 bits.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) throw Qor::RangeException(rangeText);
  return value;
}

}  // namespace Hardware::VornMact
