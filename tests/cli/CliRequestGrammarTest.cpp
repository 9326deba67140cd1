/*
 * Checks how a request text is taken apart, by calling the parsing functions directly, without an
 * agent or a socket. parseCliRequest() first splits the text into command, chip name and poll
 * class, or rejects it; cliReportKind() and cliReportFilters() then read the command part. Keys
 * are found by their position in the text, the first occurrence counts, and most values run on to
 * the end, so a later key can become part of an earlier value. The cases pin down these results
 * for odd input too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/CliRequestGrammar.h"

namespace Hardware::VornMact {
namespace {

// Comparing optionals covers both outcomes with one check: an unexpected rejection fails just as
// an unexpected acceptance does.
struct ParseCase {
  const char* name;
  std::string text;
  std::optional<CliRequestParts> expected;  // nothing: rejected
};

TEST(CliRequestGrammar, SplitsCommandAddressTypeAndChipOrRejects) {
  // The command ends one character before addrType:, or before switch: if there is no addrType:,
  // on the assumption that this character is a blank. In switch:Fap1addrType: it is the 1, so the
  // command ends in Fap. A key at the very start leaves nothing to cut, and the whole text is the
  // command. The address type is what stands between its key and the blank before switch:. Exactly
  // multicast selects the multicast poll, and another value, even an empty one, selects unicast.
  const std::vector<ParseCase> cases = {
      {"plain table", "mac-address-table switch:Fap1", CliRequestParts{"mac-address-table", "Fap1", cliPollAll_}},
      {"multicast", "mac-address-table addrType:multicast switch:Fap1",
       CliRequestParts{"mac-address-table", "Fap1", cliPollMcast_}},
      {"unicast", "mac-address-table addrType:unicast switch:Fap1",
       CliRequestParts{"mac-address-table", "Fap1", cliPollUcast_}},
      {"other address type", "mac-address-table addrType:Multicast switch:Fap1",
       CliRequestParts{"mac-address-table", "Fap1", cliPollUcast_}},
      {"empty address type", "mac-address-table addrType: switch:Fap1",
       CliRequestParts{"mac-address-table", "Fap1", cliPollUcast_}},
      // The key right in front of "switch:" leaves no room for the blank: no address type,
      // where an unsigned length would wrap and take the rest of the text.
      {"addrType touching switch", "mac-address-table addrType:switch:Fap1",
       CliRequestParts{"mac-address-table", "Fap1", cliPollAll_}},
      {"addrType after switch", "mac-address-table switch:Fap1 addrType:multicast",
       CliRequestParts{"mac-address-table switch:Fap1", "Fap1 addrType:multicast", cliPollAll_}},
      {"addrType at the end", "mac-address-table switch:Fap1addrType:",
       CliRequestParts{"mac-address-table switch:Fap", "Fap1addrType:", cliPollAll_}},
      {"repeated switch takes the first", "mac-address-table switch:Fap1 switch:Fap2",
       CliRequestParts{"mac-address-table", "Fap1 switch:Fap2", cliPollAll_}},
      {"repeated addrType takes the first", "mac-address-table addrType:x addrType:multicast switch:Fap1",
       CliRequestParts{"mac-address-table", "Fap1", cliPollUcast_}},
      {"chip name keeps blanks", "mac-address-table switch:Fap1 ",
       CliRequestParts{"mac-address-table", "Fap1 ", cliPollAll_}},
      {"empty chip name", "mac-address-table switch:", CliRequestParts{"mac-address-table", "", cliPollAll_}},
      {"switch at the start", "switch:Fap1", CliRequestParts{"switch:Fap1", "Fap1", cliPollAll_}},
      {"addrType at the start", "addrType:multicast switch:Fap1",
       CliRequestParts{"addrType:multicast switch:Fap1", "Fap1", cliPollMcast_}},
      {"format characters stay text", "mac-address-table-filtered intfs:%s%n%d switch:%x%n",
       CliRequestParts{"mac-address-table-filtered intfs:%s%n%d", "%x%n", cliPollAll_}},
      {"filtered with filters", "mac-address-table-filtered intfs:Ethernet1 vlan:10 switch:Fap1",
       CliRequestParts{"mac-address-table-filtered intfs:Ethernet1 vlan:10", "Fap1", cliPollAll_}},
      {"no switch", "mac-address-table", std::nullopt},
      {"empty text", "", std::nullopt},
      {"misspelt key", "mac-address-table Switch:Fap1", std::nullopt},
      {"key without colon", "mac-address-table switch Fap1", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseCliRequest(c.text), c.expected);
  }
}

// In the filters, an absent key and a key with an empty value are different: the first is nullopt
// and does not filter, the second is an empty text.
struct CommandCase {
  const char* name;
  std::string command;
  CliReportKind kind;
  CliReportFilters filters;
};

TEST(CliRequestGrammar, CommandsAndTheirFilters) {
  // The table and diff commands must match exactly, so one more word makes them other. The
  // filtered command may be followed by its filters. Each filter value starts behind the first
  // occurrence of its key and is not split at blanks: vlan:1 vlan:2 gives the single FID text "1
  // vlan:2", which no FID equals.
  const std::vector<CommandCase> cases = {
      {"table", "mac-address-table", CliReportKind::table, {}},
      {"diff", "mac-address-table-diff", CliReportKind::diff, {}},
      {"diff with more", "mac-address-table-diff x", CliReportKind::other, {}},
      {"table with more", "mac-address-table x", CliReportKind::other, {}},
      {"unknown", "show-something", CliReportKind::other, {}},
      {"empty", "", CliReportKind::other, {}},
      {"filtered without filters", "mac-address-table-filtered", CliReportKind::filtered, {}},
      {"interfaces", "mac-address-table-filtered intfs:Ethernet1,Port-Channel2", CliReportKind::filtered,
       {"Ethernet1,Port-Channel2", std::nullopt}},
      {"vlan", "mac-address-table-filtered vlan:10", CliReportKind::filtered, {std::nullopt, "10"}},
      // Both run to the end of the command, so the interface filter ends with the FID part.
      {"interfaces then vlan", "mac-address-table-filtered intfs:Ethernet1 vlan:10", CliReportKind::filtered,
       {"Ethernet1 vlan:10", "10"}},
      {"vlan then interfaces", "mac-address-table-filtered vlan:10 intfs:Ethernet1", CliReportKind::filtered,
       {"Ethernet1", "10 intfs:Ethernet1"}},
      {"empty values", "mac-address-table-filtered intfs:", CliReportKind::filtered, {"", std::nullopt}},
      {"repeated key takes the first", "mac-address-table-filtered vlan:1 vlan:2", CliReportKind::filtered,
       {std::nullopt, "1 vlan:2"}},
      {"filters of another command are ignored", "mac-address-table vlan:10", CliReportKind::other, {}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cliReportKind(c.command), c.kind);
    // Called for commands of each kind, because the function itself has to return no filters
    // unless the command is the filtered one, even if the text contains vlan:10.
    EXPECT_EQ(cliReportFilters(c.command), c.filters);
  }
}

}  // namespace
}  // namespace Hardware::VornMact
