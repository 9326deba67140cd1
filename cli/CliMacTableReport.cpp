#include "cli/CliMacTableReport.h"

#include <charconv>
#include <cstdio>

#include "cli/CliRequestGrammar.h"
#include "cli/CliTextForms.h"
#include "cli/CliTrace.h"

namespace Hardware::VornMact {
namespace {

constexpr std::string_view kTableHeader =
    "\n"
    " ---------------------------------------------------------------------\n"
    "|                                   MAC Table                         |\n"
    "|---------------------------------------------------------------------|\n"
    "|     |                   |     Destination      | Aging | SA | Intf  |\n"
    "| FID |         MAC       |    Type    |    Val  |Stt|Dyn| Drp| Name  |\n"
    "|---------------------------------------------------------------------|\n";
constexpr std::string_view kTableClosing = " ---------------------------------------------------------------------\n";
// A table row of a two-digit port or LAG name and a FID of up to four digits.
constexpr std::size_t kUsualRowBytes = 74;

// The two halves of a comparison: text before the first row, after the last one, or instead
// of rows when there are none.
struct CliSectionText {
  std::string_view opening;
  std::string_view closing;
  std::string_view none;
};

constexpr CliSectionText kMismatchSection{
    "\n"
    "Following entries in hardware do not match in software:\n"
    "\n"
    " ----------------------------------------------------------------------\n"
    "|                         |          Hw           |        Sw         |\n"
    "|----------------------------------------------------------------------\n"
    "| FID |         MAC       |  Type   |   Dest  |Age|  Type   |   Dest  |\n"
    "|----------------------------------------------------------------------\n",
    " ----------------------------------------------------------------------\n",
    "\n"
    "All entries in hardware are in software\n"};

constexpr CliSectionText kMissingSection{
    "\n"
    "Following entries in software are not in hardware:\n"
    "\n"
    " ----------------------------------------------\n"
    "|                         |        Sw         |\n"
    "|----------------------------------------------\n"
    "| FID |         MAC       |  Type   |   Dest  |\n"
    "|----------------------------------------------\n",
    "|----------------------------------------------\n"
    "\n",
    "\n"
    "All entries in software are in hardware\n"
    "\n"};

class CliSection {
 public:
  CliSection(const CliSectionText& text, std::string& out) : text_(text), out_(out) {}
  void row(std::string_view row) {
    if (!opened_) out_.append(text_.opening);
    opened_ = true;
    out_.append(row);
  }
  void end() { out_.append(opened_ ? text_.closing : text_.none); }

 private:
  const CliSectionText& text_;
  std::string& out_;
  bool opened_ = false;
};

enum class Align : U8 { left, right };

// Text wider than the column is appended whole, not cut, so a long name shifts the rest of its
// row. "LAG" right-aligned in 11 places gets 8 blanks in front.
void pad(std::string& out, std::string_view text, std::size_t width, Align align) {
  const std::size_t fill = text.size() < width ? width - text.size() : 0;
  if (align == Align::right) out.append(fill, ' ');
  out.append(text);
  if (align == Align::left) out.append(fill, ' ');
}

void decimal(std::string& out, U64 v, std::size_t width, Align align) {
  // A U64 has at most 20 decimal digits, so the conversion cannot run out of room and its error
  // code needs no check.
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  pad(out, std::string_view(buf, std::size_t(end - buf)), width, align);
}

// Five digits are a minimum: 0x1a becomes "0001a", while 0x123456 keeps all six digits.
void hex5(std::string& out, U32 v) {
  char buf[16];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, 16).ptr;
  const std::size_t n = std::size_t(end - buf);
  if (n < 5) out.append(5 - n, '0');
  out.append(buf, n);
}

std::string_view destinationTypeText(U8 idType) {
  switch (idType) {
    case 0: return "DROP";
    case 3: return "LAG";
    case 4: return "MULTICAST";
    case 5: return "FEC";
    // Any idType without a case of its own, 1 and 2 included, is shown as a single port.
    default: return "SINGLE PORT";
  }
}

// Takes its word from findEntryType, so that writeDiff can compare the hardware's single flag with
// a software entry type as text.
std::string_view hardwareWord(const VornMacTableEntry& e) {
  return findEntryType(e.hwEntryIsDynamic ? Bridging::EntryType::learnedDynamic
                                          : Bridging::EntryType::configuredStatic);
}

void tableRow(std::string& row, const VornMacTableEntry& e) {
  row.append("| ");
  decimal(row, e.key.vlanId, 4, Align::left);
  row.append("| ");
  e.key.mac.textAppend(row);
  row.append(" | ");
  pad(row, destinationTypeText(e.destId.idType()), 11, Align::right);
  row.append("| 0x");
  hex5(row, e.destId.value());
  row.append(" | ");
  decimal(row, e.ageStatus.value(), 2, Align::left);
  row.append("|");
  // V marks a flag that is set and X one that is clear, here for the Dyn column and next for Drp.
  row.append(e.hwEntryIsDynamic ? " V |" : " X |");
  row.append(e.saDrop ? " V |" : " X |");
  pad(row, intfShortName(e.intfName), 8, Align::right);
  row.append("|\n");
}

void mismatchRow(std::string& row, const VornMacTableEntry& e, const Bridging::LearnedHost* sw) {
  row.append("| ");
  decimal(row, e.key.vlanId, 4, Align::left);
  row.append("| ");
  e.key.mac.textAppend(row);
  row.append(" | ");
  pad(row, hardwareWord(e), 8, Align::right);
  row.append("| ");
  pad(row, intfShortName(e.intfName), 7, Align::left);
  row.append(" | ");
  decimal(row, e.ageStatus.value(), 2, Align::left);
  // Without a learned host both software columns read "absent"; otherwise they show the host's
  // type and interface.
  if (sw == nullptr) {
    row.append("| ");
    pad(row, "absent", 7, Align::right);
    row.append(" | absent");
  } else {
    row.append("| ");
    pad(row, findEntryType(sw->entryType), 8, Align::right);
    row.append("| ");
    row.append(intfShortName(sw->intf));
    row.append(7, ' ');
  }
  row.append("\n");
}

// The dotted address has 14 characters, so three blanks before it and two after it fill the 19
// places of the MAC column.
void softwareRow(std::string& row, Bridging::Fid fid, const Bridging::LearnedHost& host) {
  row.append("| ");
  decimal(row, fid, 4, Align::left);
  row.append("|   ");
  row.append(ethAddrDisplayString(host.address));
  row.append("  | ");
  row.append(" ");
  pad(row, findEntryType(host.entryType), 7, Align::right);
  row.append("| ");
  row.append(intfShortName(host.intf));
  row.append("\n");
}

// A filter that is not set passes every entry; when both are set, an entry has to pass both.
bool passesFilters(const VornMacTableEntry& e, const CliReportFilters& filters) {
  if (filters.intfs) {
    const std::string& name = e.intfName.name();
    // The entry's name is searched for in the filter text, not the other way round, so one filter
    // can list several interfaces. An empty name would be found in any text, which is why it is
    // refused first.
    if (name.empty() || filters.intfs->find(name) == std::string::npos) return false;
  }
  if (filters.vlan) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, e.key.vlanId).ptr;
    // The FID is compared as text: 10 passes the filter "10" but not "010".
    if (std::string_view(buf, std::size_t(end - buf)) != *filters.vlan) return false;
  }
  return true;
}

// Whether a poll of that type reads the class of entries a learned host is programmed as. The
// traversal takes the class from the multicast bit of an entry's payload, which only a
// multicast destination sets, not from the MAC's group bit; a learned host names an interface
// or none (a drop), never a multicast destination, so a unicast poll reads every one.
bool isInPolledClass(MactCmdType pollType) { return pollType != cliPollMcast_; }

}  // namespace

// Reduces the software types to the two words the hardware flag can express. A peerStatic host
// therefore agrees with a hardware entry that is not dynamic.
std::string_view findEntryType(Bridging::EntryType entryType) {
  switch (entryType) {
    case Bridging::EntryType::configuredStatic:
    case Bridging::EntryType::peerStatic:
    case Bridging::EntryType::remoteConfigured:
      return "STATIC";
    default:
      return "DYNAMIC";
  }
}

CliMacTableReport::CliMacTableReport(const Qor::Ptr<VornMacTable>& macTable,
                                     const Qor::Ptr<const Bridging::Status>& bridgingStatus,
                                     const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                     const Qor::Ptr<const Hardware::Vorn::CliConfig>& vornCliConfig)
    : macTable_(macTable), bridgingStatus_(bridgingStatus), vornStatus_(vornStatus), vornCliConfig_(vornCliConfig) {}

std::string CliMacTableReport::text(const VornMactCliContext& context, MactCmdType pollType) const {
  QTRACE(cliTrace(), 5, "doShowMact");
  std::string out;
  // Room for a row of usual width per entry, so that a large report is not copied as it grows.
  out.reserve(kTableHeader.size() + kTableClosing.size() + 256 + macTable_->macEntry().size() * kUsualRowBytes);
  out.append(context.switchName);
  writePollingLines(context, out);
  if (cliReportKind(context.command) == CliReportKind::diff) {
    writeDiff(pollType, out);
  } else {
    writeTable(context, out);
  }
  macTable_->macEntryDelAll();
  return out;
}

void CliMacTableReport::writePollingLines(const VornMactCliContext& context, std::string& out) const {
  if (!vornStatus_->portMapValid()) return;
  const std::string& slot = vornStatus_->macTableUpdater();
  // A slot the slot information does not list names no updater chip; a chip of FAP type 1 is
  // polled by the per-slice agent, not by this one.
  const U32* chipId = vornStatus_->slotInfo(slot);
  if (chipId == nullptr || vornStatus_->slotFapType(slot) == Hardware::Vorn::fapTypeGen1_) return;
  if (vornStatus_->fapName(static_cast<U8>(*chipId & 0xFF)) != context.switchName) return;
  char interval[64];
  std::snprintf(interval, sizeof interval, "%.2f", vornCliConfig_->hwMacTablePollingInterval());
  out.append(": Mac Table Poller");
  out.append("\n");
  out.append("Hardware Mac Table Polling Interval (sec) : ");
  out.append(interval);
}

void CliMacTableReport::writeTable(const VornMactCliContext& context, std::string& out) const {
  out.append(kTableHeader);
  if (macTable_->incomplete()) {
    out.append(kIncompleteText);
    out.append("\n");
  }
  const CliReportKind kind = cliReportKind(context.command);
  if (kind == CliReportKind::table || kind == CliReportKind::filtered) {
    const CliReportFilters filters = cliReportFilters(context.command);
    for (const auto& [key, entry] : macTable_->macEntry()) {
      if (passesFilters(entry, filters)) tableRow(out, entry);
    }
  }
  out.append(kTableClosing);
}

void CliMacTableReport::writeDiff(MactCmdType pollType, std::string& out) const {
  if (macTable_->incomplete()) {
    // Without the chip's content there is nothing to compare in either direction.
    out.append("\n");
    out.append(kIncompleteText);
    out.append("\n");
    return;
  }
  std::string row;
  CliSection mismatches(kMismatchSection, out);
  for (const auto& [key, entry] : macTable_->macEntry()) {
    const Bridging::LearnedHost* sw = softwareHost(entry);
    const bool matches =
        sw != nullptr && sw->intf == entry.intfName && findEntryType(sw->entryType) == hardwareWord(entry);
    if (matches || entry.key.mac.isMulticast()) continue;
    row.clear();
    mismatchRow(row, entry, sw);
    mismatches.row(row);
  }
  mismatches.end();

  CliSection missing(kMissingSection, out);
  for (const auto& [fid, fdb] : bridgingStatus_->fdbStatus()) {
    if (!fdb) continue;
    for (const auto& [mac, host] : fdb->learnedHost()) {
      if (!isInPolledClass(pollType) || macTable_->macEntry(Bridging::MacVlanPair{mac, fid}) != nullptr) continue;
      row.clear();
      softwareRow(row, fid, host);
      missing.row(row);
    }
  }
  missing.end();
}

const Bridging::LearnedHost* CliMacTableReport::softwareHost(const VornMacTableEntry& entry) const {
  // Keeps the cast below to values that fit in 16 bits, so a larger vlanId cannot be narrowed into
  // the number of some other FID. Such an entry counts as absent from software.
  if (entry.key.vlanId > 0xFFFF) return nullptr;
  const Qor::Ptr<Bridging::FdbStatus> fdb = bridgingStatus_->fdbStatus(static_cast<Bridging::Fid>(entry.key.vlanId));
  return fdb ? fdb->learnedHost().find(entry.key.mac) : nullptr;
}

}  // namespace Hardware::VornMact
