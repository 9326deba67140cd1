/*
 * Splits request text at its keys and classifies the command that remains. parseCliRequest works
 * on the whole request, while cliReportKind and cliReportFilters take only the command part it
 * yields.
 */
#include "cli/CliRequestGrammar.h"

namespace Hardware::VornMact {
namespace {

constexpr std::string_view kSwitchKey = "switch:";
constexpr std::string_view kAddrTypeKey = "addrType:";
constexpr std::string_view kMulticast = "multicast";
constexpr std::string_view kTableCommand = "mac-address-table";
constexpr std::string_view kFilteredCommand = "mac-address-table-filtered";
constexpr std::string_view kDiffCommand = "mac-address-table-diff";
constexpr std::string_view kIntfsKey = "intfs:";
constexpr std::string_view kVlanKey = "vlan:";

// The value runs to the end of the command, so "vlan:" has to be the last key: in "vlan:10
// intfs:Ethernet1" the FID text would be "10 intfs:Ethernet1", which equals no number.
std::optional<Qor::String8> valueAfter(std::string_view command, std::string_view key) {
  const std::size_t at = command.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  return Qor::String8(command.substr(at + key.size()));
}

}  // namespace

std::optional<CliRequestParts> parseCliRequest(std::string_view text) {
  const std::size_t s = text.find(kSwitchKey);
  if (s == std::string_view::npos) return std::nullopt;
  CliRequestParts parts;
  parts.switchName = Qor::String8(text.substr(s + kSwitchKey.size()));
  std::size_t end = s;
  const std::size_t a = text.find(kAddrTypeKey);
  if (a != std::string_view::npos) {
    end = a;
    // Signed: "addrType:" at or after the blank in front of "switch:" leaves no address type.
    const S64 length = S64(s) - S64(kAddrTypeKey.size()) - 1 - S64(a);
    // In "mac-address-table addrType:multicast switch:A", a is 18 and s is 37, so length is 37 - 9
    // - 1 - 18 = 9, exactly "multicast".
    if (length >= 0) {
      const std::string_view addrType = text.substr(a + kAddrTypeKey.size(), std::size_t(length));
      // Any other word, even an empty one, selects the unicast poll.
      parts.pollType = addrType == kMulticast ? cliPollMcast_ : cliPollUcast_;
    }
  }
  // Everything before the key less the one separating character; a key at 0 keeps the text.
  parts.command = Qor::String8(end == 0 ? text : text.substr(0, end - 1));
  return parts;
}

CliReportKind cliReportKind(std::string_view command) {
  if (command == kDiffCommand) return CliReportKind::diff;
  if (command == kTableCommand) return CliReportKind::table;
  // Only this command is matched by prefix, since its filters follow in the same text; the other
  // two must match exactly.
  if (command.substr(0, kFilteredCommand.size()) == kFilteredCommand) return CliReportKind::filtered;
  return CliReportKind::other;
}

CliReportFilters cliReportFilters(std::string_view command) {
  if (cliReportKind(command) != CliReportKind::filtered) return {};
  return {valueAfter(command, kIntfsKey), valueAfter(command, kVlanKey)};
}

}  // namespace Hardware::VornMact
