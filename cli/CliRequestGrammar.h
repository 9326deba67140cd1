// The grammar of a diagnostic request: the command, optionally a blank, "addrType:" and an
// address type, then a blank, "switch:" and the chip name. Keys are found at their first
// occurrence in the whole text; request text is only split, never used as a format.
//
// The commands: "mac-address-table" (the polled table), "mac-address-table-filtered" with
// "intfs:" (interface names) and "vlan:" (a FID), each running to the end of the command, and
// "mac-address-table-diff" (the table compared with the bridging status). Any other command
// gets the report's frame without rows.
#pragma once

#include <optional>
#include <string_view>

#include "commands/MactCmdType.h"
#include "platform/qor/Types.h"

namespace Hardware::VornMact {

struct CliRequestParts {
  Qor::String8 command;
  Qor::String8 switchName;
  MactCmdType pollType = cliPollAll_;
  friend bool operator==(const CliRequestParts&, const CliRequestParts&) = default;
};

// Nothing when the text holds no "switch:". The address type runs from after "addrType:" to
// the blank in front of "switch:"; when "addrType:" stands too close to "switch:" (or after
// it) to leave room for that blank, there is no address type and every entry is polled.
std::optional<CliRequestParts> parseCliRequest(std::string_view text);

enum class CliReportKind : U8 { table, filtered, diff, other };
CliReportKind cliReportKind(std::string_view command);

struct CliReportFilters {
  std::optional<Qor::String8> intfs;  // the entry's full interface name must occur in it
  std::optional<Qor::String8> vlan;   // the entry's FID in decimal must equal it
  friend bool operator==(const CliReportFilters&, const CliReportFilters&) = default;
};
// The filters of a "mac-address-table-filtered" command; none for any other command.
CliReportFilters cliReportFilters(std::string_view command);

}  // namespace Hardware::VornMact
