#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "cli/CliMacTableReport.h"
#include "cli/CliSocketWriter.h"
#include "macaddr/VornFecIndex.h"
#include "tests/cli/CliWorld.h"

namespace CliTest {
namespace {

using Bridging::EntryType;

// The payload bit that marks a multicast destination on chip type 3.
constexpr U64 kMcastPayloadBit = U64{1} << 40;

// Chip Fap1's table: one entry of each destination kind the decode gives, with the
// interfaces they decode to; chip Fap2's table is empty.
void knownTable(CliWorld& w) {
  // These mappings come first because the rows name interfaces: destinations 2 and 17 are system
  // ports and 0xC005 is a LAG.
  w.vorn().systemPhyPortIdIs("Ethernet1", 2);
  w.vorn().systemPhyPortIdIs("Ethernet17", 17);
  w.vorn().maxLagIdIs(100);
  w.lagMap->destIdToLagIs(0xC005, "Port-Channel5");
  // Computed from the chip status, as the decode compares against it; in this world it is 0x6FFC,
  // which kRow5 shows.
  const U32 receiveFec = vornFecReceiveL2FecIndex(w.sim.vornStatus());
  // Entry n has a MAC ending in n and is shown as kRow n. The first flag marks a FEC destination,
  // the third gives the V in the first flag column (rows 1, 6 and 7), the fifth gives the V in the
  // second (row 3), and the last number is the age.
  w.put({mac(1), 10, 17, false, true, true, false, false, 7});            // system port, learned
  w.put({mac(2), 10, 0xC005, false, false, false, false, false, 0});      // LAG, static
  w.put({mac(3), 20, 0x78D, false, false, false, false, true, 0});        // drop, source drop
  // The marker bit makes the destination multicast and is not shown: the row has 0x0001f, the low
  // part alone.
  w.put({mac(4, 0x01), 20, kMcastPayloadBit | 0x1F, false, false, false, false, false, 0});  // multicast
  w.put({mac(5), 30, receiveFec, true, false, false, false, false, 0});   // receive FEC: Cpu
  w.put({mac(6), 30, 0x1234, true, false, true, false, false, 3});        // other FEC: Vxlan1
  w.put({mac(7), 10, 2, false, true, true, false, false, 6});             // system port, learned
}

// Starts with a newline because the chip name or the polling lines before it end without one.
const char* const kTableHeader =
    "\n"
    " ---------------------------------------------------------------------\n"
    "|                                   MAC Table                         |\n"
    "|---------------------------------------------------------------------|\n"
    "|     |                   |     Destination      | Aging | SA | Intf  |\n"
    "| FID |         MAC       |    Type    |    Val  |Stt|Dyn| Drp| Name  |\n"
    "|---------------------------------------------------------------------|\n";
const char* const kTableClosing = " ---------------------------------------------------------------------\n";

// The table rows of a report, as a set: the row order is the table's own.
std::set<std::string> rows(const std::string& report) {
  std::set<std::string> out;
  std::istringstream s(report);
  for (std::string line; std::getline(s, line);) {
    // A data row has a digit at index 2, where the frame lines have a dash, a blank or the F of
    // FID. The size test comes first so that index 2 exists, and the cast is needed because
    // isdigit is undefined for negative char values.
    if (line.size() > 2 && line[0] == '|' && line[1] == ' ' && std::isdigit(static_cast<unsigned char>(line[2]))) {
      out.insert(line);
    }
  }
  return out;
}

// The report with each run of rows sorted: the golden texts list rows in MAC order, the report
// in the polled table's own order, which nothing fixes.
std::string canonical(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream s(report);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  auto isRow = [](const std::string& l) {
    return l.size() > 2 && l[0] == '|' && l[1] == ' ' && std::isdigit(static_cast<unsigned char>(l[2]));
  };
  // Each turn handles one run of rows. If the line is not a row, the run is empty and the loop
  // steps over that line; otherwise the run is sorted and the loop goes on behind it, so frame
  // lines keep their places.
  for (auto it = lines.begin(); it != lines.end();) {
    auto end = std::find_if_not(it, lines.end(), isRow);
    // Index 6 is the bar after the FID column, so rows are ordered by MAC whatever their FID:
    // kRow7 with FID 10 comes after kRow6 with FID 30.
    std::sort(it, end, [](const std::string& x, const std::string& y) { return x.substr(6) < y.substr(6); });
    it = end == it ? end + 1 : end;
  }
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  // getline does not tell whether the last line ended with a newline, and the loop above adds one
  // to each line. It is taken off again here, so a missing final newline still shows in the
  // comparison.
  if (!report.empty() && report.back() != '\n') out.pop_back();
  return out;
}

// Destinations are shown in hex, so 17 becomes 0x00011. Interface names are shortened, as
// Ethernet17 to Et17 and Port-Channel5 to Po5, and set to the right in eight columns; rows without
// an interface leave them blank.
const std::string kRow1 = "| 10  | 00:11:22:33:44:01 | SINGLE PORT| 0x00011 | 7 | V | X |    Et17|";
const std::string kRow2 = "| 10  | 00:11:22:33:44:02 |         LAG| 0x0c005 | 0 | X | X |     Po5|";
const std::string kRow3 = "| 20  | 00:11:22:33:44:03 |        DROP| 0x0078d | 0 | X | V |        |";
const std::string kRow4 = "| 20  | 01:11:22:33:44:04 |   MULTICAST| 0x0001f | 0 | X | X |        |";
const std::string kRow5 = "| 30  | 00:11:22:33:44:05 |         FEC| 0x06ffc | 0 | X | X |     Cpu|";
const std::string kRow6 = "| 30  | 00:11:22:33:44:06 |         FEC| 0x01234 | 3 | V | X |     Vx1|";
const std::string kRow7 = "| 10  | 00:11:22:33:44:07 | SINGLE PORT| 0x00002 | 6 | V | X |     Et1|";

TEST(CliReport, TableListsEveryEntryOfTheChipWithItsDestinationKind) {
  CliWorld w;
  knownTable(w);
  const std::string report = w.show("mac-address-table switch:Fap1");
  // Sorted by MAC, kRow4 comes last because its address starts with 01.
  EXPECT_EQ(canonical(report), std::string("Fap1") + kTableHeader + kRow1 + "\n" + kRow2 + "\n" + kRow3 + "\n" + kRow5 +
                                   "\n" + kRow6 + "\n" + kRow7 + "\n" + kRow4 + "\n" + kTableClosing);
  EXPECT_TRUE(w.sm->macTablePoller()->macEntry().empty());
  // The second report from the same agent has no rows, so nothing of Fap1's poll is carried over.
  EXPECT_EQ(w.show("mac-address-table switch:Fap2"), std::string("Fap2") + kTableHeader + kTableClosing);
}

TEST(CliReport, DestinationTypesOutsideTheKnownOnesShowAsSinglePort) {
  auto table = vornMacTableFactory("t");
  VornMacTableEntry e;
  e.key = {mac(1), 4094};
  e.destId = Hardware::Vorn::DestinationId(0x1F, 7);
  table->macEntryIs(e);
  const std::string text = CliMacTableReport(table, Qor::makePtr<Bridging::Status>(),
                                             Qor::makePtr<Hardware::Vorn::Status>(),
                                             Qor::makePtr<Hardware::Vorn::CliConfig>())
                               .text(VornMactCliContext{1, "mac-address-table", "Fap1", 0}, cliPollAll_);
  EXPECT_TRUE(table->macEntry().empty());
  EXPECT_EQ(rows(text),
            std::set<std::string>{"| 4094| 00:11:22:33:44:01 | SINGLE PORT| 0x0001f | 0 | X | X |        |"});
}

struct PollingCase {
  const char* name;
  bool portMapValid;
  std::string updaterSlot;
  Hardware::Vorn::FapType slotFapType;
  std::string chip;
  std::string firstLines;  // the report up to the table header
};

// The first case meets every condition for the polling lines. The others change one thing each and
// must fall back to the bare chip name.
TEST(CliReport, OnlyThePollingChipGetsThePollingLines) {
  const std::string lines = "Fap1: Mac Table Poller\nHardware Mac Table Polling Interval (sec) : 2.50";
  const std::vector<PollingCase> cases = {
      {"updater chip", true, "slot1", Hardware::Vorn::fapTypeGen3_, "Fap1", lines},
      {"another chip", true, "slot1", Hardware::Vorn::fapTypeGen3_, "Fap2", "Fap2"},
      {"port map not valid", false, "slot1", Hardware::Vorn::fapTypeGen3_, "Fap1", "Fap1"},
      {"slot not listed", true, "slot9", Hardware::Vorn::fapTypeGen3_, "Fap1", "Fap1"},
      {"chip polled by the slice agent", true, "slot1", Hardware::Vorn::fapTypeGen1_, "Fap1", "Fap1"},
  };
  for (const PollingCase& c : cases) {
    SCOPED_TRACE(c.name);
    CliWorld w;
    // Slot slot1 stands for chip Fap1. The updater is named by slot, so an updater slot9, which
    // has no entry here, leads to no chip and gives no polling lines.
    w.vorn().slotInfoIs("slot1", 0x101);
    w.vorn().slotFapTypeIs(c.updaterSlot, c.slotFapType);
    w.vorn().macTableUpdaterIs(c.updaterSlot);
    w.vorn().portMapValidIs(c.portMapValid);
    // The interval is written with two decimals: 2.5 becomes 2.50.
    w.cliConfig->hwMacTablePollingIntervalIs(2.5);
    EXPECT_EQ(w.show("mac-address-table switch:" + c.chip), c.firstLines + kTableHeader + kTableClosing);
  }
}

struct FilterCase {
  const char* name;
  std::string command;
  std::set<std::string> rows;
};

// An entry passes the interface filter if its full interface name occurs anywhere in the filter
// text. Hence intfs:Ethernet17 also selects Ethernet1, while intfs:Ethernet1 does not select
// Ethernet17. An empty name would occur in every text and is therefore excluded.
TEST(CliReport, FiltersSelectByInterfaceNameAndFid) {
  const std::set<std::string> all{kRow1, kRow2, kRow3, kRow4, kRow5, kRow6, kRow7};
  // The FID is compared as text, so 010 and a 10 with a trailing blank match nothing. Filter
  // values run to the end of the command: in vlan:30 intfs:Cpu the FID value is the whole rest and
  // equals no FID, while in the opposite order Cpu is still found in the longer interface text.
  const std::vector<FilterCase> cases = {
      {"no filter", "mac-address-table-filtered", all},
      {"one interface", "mac-address-table-filtered intfs:Ethernet17", {kRow1, kRow7}},  // "Ethernet1" occurs in it
      {"two interfaces", "mac-address-table-filtered intfs:Port-Channel5,Cpu", {kRow2, kRow5}},
      {"the shorter name only", "mac-address-table-filtered intfs:Ethernet1", {kRow7}},
      {"no interface matches", "mac-address-table-filtered intfs:Ethernet9", {}},
      {"entries without interface never", "mac-address-table-filtered intfs:", {}},
      {"fid", "mac-address-table-filtered vlan:10", {kRow1, kRow2, kRow7}},
      {"fid with leading zero", "mac-address-table-filtered vlan:010", {}},
      {"fid with trailing blank", "mac-address-table-filtered vlan:10 ", {}},
      {"interface and fid", "mac-address-table-filtered intfs:Ethernet17,Cpu vlan:30", {kRow5}},
      {"fid before interface matches nothing", "mac-address-table-filtered vlan:30 intfs:Cpu", {}},
      {"format characters", "mac-address-table-filtered intfs:%s%n%x vlan:%d", {}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    CliWorld w;
    knownTable(w);
    const std::string report = w.show(c.command + " switch:Fap1");
    EXPECT_EQ(rows(report), c.rows);
    // The 4 is the length of Fap1; the frame has to be there even when the filter leaves no row.
    EXPECT_EQ(report.substr(0, 4 + std::string(kTableHeader).size()), std::string("Fap1") + kTableHeader);
    EXPECT_TRUE(w.sm->macTablePoller()->macEntry().empty());
  }
}

TEST(CliReport, OtherCommandsGetTheFrameWithoutRows) {
  // A text with a known chip is accepted whatever its command is. An unknown command is thus not
  // closed without text as a rejected request is, but gets an empty table although the chip has
  // entries.
  for (const std::string text : {"mac-address-table x switch:Fap1", "switch:Fap1", "show %s%n switch:Fap1"}) {
    SCOPED_TRACE(text);
    CliWorld w;
    knownTable(w);
    EXPECT_EQ(w.show(text), std::string("Fap1") + kTableHeader + kTableClosing);
    EXPECT_TRUE(w.sm->macTablePoller()->macEntry().empty());
  }
}

TEST(CliReport, ChipNameWithFormatCharactersIsWrittenAsItIs) {
  CliWorld w;
  // The name needs an id, or the request would be rejected as one for an unknown chip. A name used
  // as a format string would lose or replace its percent parts in the report.
  w.vorn().fapIdIs("Fap%n%s", 0x101);
  w.vorn().fapRevMajorIs("Fap%n%s", w.vorn().fapRevMajor("Fap1"));
  EXPECT_EQ(w.show("mac-address-table switch:Fap%n%s"), std::string("Fap%n%s") + kTableHeader + kTableClosing);
}

const char* const kComparisonHeader =
    "\n"
    " ----------------------------------------------------------------------\n"
    "|                         |          Hw           |        Sw         |\n"
    "|----------------------------------------------------------------------\n"
    "| FID |         MAC       |  Type   |   Dest  |Age|  Type   |   Dest  |\n"
    "|----------------------------------------------------------------------\n";
// Unlike the comparison header this one has no leading newline; the expected texts add the blank
// line before it.
const char* const kSoftwareHeader =
    " ----------------------------------------------\n"
    "|                         |        Sw         |\n"
    "|----------------------------------------------\n"
    "| FID |         MAC       |  Type   |   Dest  |\n"
    "|----------------------------------------------\n";

// The software side that matches knownTable's unicast entries exactly.
void matchingSoftware(CliWorld& w) {
  // Entry types are reduced to two words for the comparison: learnedDynamic, peerDynamic and
  // remoteLearned count as DYNAMIC, configuredStatic and peerStatic as STATIC. A peerDynamic host
  // therefore matches a hardware entry that was learned.
  w.learned(10, mac(1), "Ethernet17", EntryType::learnedDynamic);
  w.learned(10, mac(2), "Port-Channel5", EntryType::configuredStatic);
  w.learned(10, mac(7), "Ethernet1", EntryType::peerDynamic);
  // The drop entry has no interface, so the host that matches it has an empty one.
  w.learned(20, mac(3), "", EntryType::configuredStatic);
  w.learned(30, mac(5), "Cpu", EntryType::peerStatic);
  w.learned(30, mac(6), "Vxlan1", EntryType::remoteLearned);
}

TEST(CliReport, DiffOfIdenticalTablesSaysSoBothWays) {
  CliWorld w;
  knownTable(w);
  matchingSoftware(w);
  // Entry 4 has no software host here and still does not count as a mismatch, because multicast
  // entries are left out of that list.
  EXPECT_EQ(w.show("mac-address-table-diff switch:Fap1"),
            "Fap1\nAll entries in hardware are in software\n\nAll entries in software are in hardware\n\n");
  EXPECT_TRUE(w.sm->macTablePoller()->macEntry().empty());
}

TEST(CliReport, DiffListsMismatchesInHardwareAndHostsMissingInHardware) {
  CliWorld w;
  knownTable(w);
  matchingSoftware(w);
  // A second host with the same FID and MAC takes the place of the one from matchingSoftware.
  // Entry 1 now differs in the interface alone and entry 2 in the type word alone.
  w.learned(10, mac(1), "Ethernet1", EntryType::learnedDynamic);      // another interface
  w.learned(10, mac(2), "Port-Channel5", EntryType::learnedDynamic);  // another type word
  w.bridgingStatus->fdbStatus(30)->learnedHostDel(mac(6));            // no software entry
  // The two hosts are added in descending order; canonical() sorts the software rows as well,
  // because they too have a digit at index 2.
  w.learned(40, mac(9), "Ethernet17", EntryType::configuredStatic);   // not in hardware
  w.learned(40, mac(8), "Port-Channel5", EntryType::remoteReceived);  // not in hardware
  // mac(3) and mac(5), which match, stand between mismatch rows in the table and add nothing.
  EXPECT_EQ(canonical(w.show("mac-address-table-diff switch:Fap1")),
            std::string("Fap1\nFollowing entries in hardware do not match in software:\n") + kComparisonHeader +
                "| 10  | 00:11:22:33:44:01 |  DYNAMIC| Et17    | 7 |  DYNAMIC| Et1       \n"
                "| 10  | 00:11:22:33:44:02 |   STATIC| Po5     | 0 |  DYNAMIC| Po5       \n"
                "| 30  | 00:11:22:33:44:06 |  DYNAMIC| Vx1     | 3 |  absent | absent\n"
                " ----------------------------------------------------------------------\n"
                "\nFollowing entries in software are not in hardware:\n\n" +
                kSoftwareHeader +
                "| 40  |   0011.2233.4408  |  DYNAMIC| Po5\n"
                "| 40  |   0011.2233.4409  |   STATIC| Et17\n"
                "|----------------------------------------------\n\n");
  EXPECT_TRUE(w.sm->macTablePoller()->macEntry().empty());
}

// A traversal reads the entries of one class by the multicast bit of their payload, which only
// a multicast destination sets. A learned host names an interface or none, never a multicast
// destination: whatever its MAC's group bit, it is of the class a unicast traversal reads.
TEST(CliReport, DiffComparesTheSoftwareHostsOfThePayloadClassThePollReads) {
  CliWorld w;
  knownTable(w);
  matchingSoftware(w);
  // A static multicast address programmed on a port: no multicast bit in its payload.
  w.put({mac(8, 0x01), 40, 17, false, true, false, true, false, 0});
  w.learned(40, mac(8, 0x01), "Ethernet17", EntryType::configuredStatic);
  // And one that is in no chip.
  w.learned(50, mac(9, 0x01), "Ethernet17", EntryType::configuredStatic);
  // The multicast traversal reads only the multicast destination of mac(4), which is never
  // shown, and no software host is of its class.
  EXPECT_EQ(w.show("mac-address-table-diff addrType:multicast switch:Fap1"),
            "Fap1\nAll entries in hardware are in software\n\nAll entries in software are in hardware\n\n");
  // The unicast traversal reads the static multicast address on its port; the one in no chip
  // is missing, as it is from the comparison of every entry.
  const std::string missing = std::string("Fap1\nAll entries in hardware are in software\n\nFollowing entries in software are not in "
                                          "hardware:\n\n") +
                              kSoftwareHeader +
                              "| 50  |   0111.2233.4409  |   STATIC| Et17\n"
                              "|----------------------------------------------\n\n";
  EXPECT_EQ(w.show("mac-address-table-diff addrType:unicast switch:Fap1"), missing);
  EXPECT_EQ(w.show("mac-address-table-diff switch:Fap1"), missing);
}

TEST(CliReport, IncompletePollIsSaidInsteadOfShownOrCompared) {
  CliWorld w;
  knownTable(w);
  // The host matches hardware entry 1. If the comparison went ahead with a table that was not
  // fully read, such a host could be listed as missing although the chip has it.
  w.learned(10, mac(1), "Ethernet17", EntryType::learnedDynamic);
  w.sim.coprocessor().pollAnswerIs(1, Sim::SimPollAnswer{0x20, std::nullopt, std::nullopt, std::nullopt});
  // The message stands where the rows would be, inside the frame; the comparison below drops its
  // lists altogether. The answer set above still holds for this second poll.
  EXPECT_EQ(w.show("mac-address-table switch:Fap1"),
            std::string("Fap1") + kTableHeader + "Hardware MAC table could not be read completely\n" + kTableClosing);
  EXPECT_EQ(w.show("mac-address-table-diff switch:Fap1"), "Fap1\nHardware MAC table could not be read completely\n");
}

}  // namespace
}  // namespace CliTest
