/*
 * Converts command kinds to text and back through one name table indexed by the enumerator's
 * value, so both directions share the same spelling.
 */
#include "commands/MactCmdType.h"

#include <array>

namespace Hardware::VornMact {
namespace {

// Names in value order: the name of value n is row n.
constexpr std::array<std::string_view, 13> kNames{
    "macPoll",  "macPollDiff", "cliPollAll", "cliPollUcast", "cliPollMcast", "macAging",
    "macEventFifoCfg", "macInsert", "macDelete", "macFlush", "macMark", "macSweep", "macMngmntReqAccessFluDb",
};

}  // namespace

std::string text(MactCmdType type) {
  const U32 value = static_cast<U32>(type);
  if (value < kNames.size()) return std::string(kNames[value]);
  return "MactCmdType(" + std::to_string(value) + ")";
}

std::ostream& operator<<(std::ostream& os, MactCmdType type) { return os << text(type); }

std::optional<MactCmdType> mactCmdTypeFromText(std::string_view text) {
  // Only a whole, case-exact name matches: "macInsert" is row 7 and gives macInsert_, while
  // "macInsert_" gives nothing.
  for (U32 value = 0; value < kNames.size(); ++value) {
    if (kNames[value] == text) return static_cast<MactCmdType>(value);
  }
  return std::nullopt;
}

}  // namespace Hardware::VornMact
