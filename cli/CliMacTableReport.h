// The reports of the diagnostic commands, written from a chip's polled table:
// "mac-address-table" lists it, "mac-address-table-filtered" lists the entries that pass its
// interface and FID filters, "mac-address-table-diff" compares it with the learned hosts of
// the bridging status in both directions. Every report starts with the chip name and, for
// the chip that polls the MAC table, the polling lines. A table whose poll was incomplete is
// said to be so instead of being shown, or compared, as the chip's content.
//
// Text from the request or the tables is written as it is, never used as a format. The
// polled table is empty when the report's text has been formatted.
#pragma once

#include <string>
#include <string_view>

#include "cli/VornMactCliContext.h"
#include "commands/MactCmdType.h"
#include "platform/state/BridgingStatus.h"
#include "platform/state/HardwareVorn.h"
#include "platform/vorn/Status.h"
#include "poller/VornMacTable.h"

namespace Hardware::VornMact {

// "STATIC" for the configured entry types 4, 6 and 9, "DYNAMIC" for every other value.
std::string_view findEntryType(Bridging::EntryType entryType);

class CliMacTableReport {
 public:
  static constexpr std::string_view kIncompleteText = "Hardware MAC table could not be read completely";

  CliMacTableReport(const Qor::Ptr<VornMacTable>& macTable, const Qor::Ptr<const Bridging::Status>& bridgingStatus,
                    const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                    const Qor::Ptr<const Hardware::Vorn::CliConfig>& vornCliConfig);

  // The report of context's command, whole; empties the table. pollType is the class of
  // entries the poll read (all, unicast or multicast), to which the comparison's software side
  // is held.
  std::string text(const VornMactCliContext& context, MactCmdType pollType) const;

 private:
  void writePollingLines(const VornMactCliContext& context, std::string& out) const;
  void writeTable(const VornMactCliContext& context, std::string& out) const;
  void writeDiff(MactCmdType pollType, std::string& out) const;
  // The learned host of an entry's MAC in its FID, or null.
  const Bridging::LearnedHost* softwareHost(const VornMacTableEntry& entry) const;

  Qor::Ptr<VornMacTable> macTable_;
  Qor::Ptr<const Bridging::Status> bridgingStatus_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<const Hardware::Vorn::CliConfig> vornCliConfig_;
};

}  // namespace Hardware::VornMact
