// The diagnostic request text as a client sends it: parsed into command, chip name and poll
// type, then the report kind and filters of the command. Whatever the text, the parts are
// pieces of it.
#include <cstdlib>

#include "cli/CliRequestGrammar.h"
#include "fuzz/FuzzInput.h"

using namespace Hardware::VornMact;

extern "C" int LLVMFuzzerTestOneInput(const U8* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<CliRequestParts> parts = parseCliRequest(text);
  if (!parts) {
    if (text.find("switch:") != std::string_view::npos) std::abort();
    return 0;
  }
  const std::string_view command(parts->command);
  const std::string_view switchName(parts->switchName);
  if (text.substr(0, command.size()) != command) std::abort();
  if (text.substr(text.size() - switchName.size()) != switchName) std::abort();
  const CliReportKind kind = cliReportKind(command);
  const CliReportFilters filters = cliReportFilters(command);
  if (kind != CliReportKind::filtered && (filters.intfs || filters.vlan)) std::abort();
  if (filters.intfs && command.find(std::string_view(*filters.intfs)) == std::string_view::npos) std::abort();
  return 0;
}
