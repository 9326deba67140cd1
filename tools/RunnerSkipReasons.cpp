/*
 * Gathers trace lines while the agent runs and later picks those that concern one static entry.
 * enableSources must come before the agent's run, or the wanted levels may not be traced; take
 * then filters each line, and about searches what was kept.
 */
#include "tools/RunnerSkipReasons.h"

#include <algorithm>
#include <sstream>

namespace Runner {

namespace {

bool endsWith(const std::string& line, const std::string& tail) {
  return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

// The decode names a refused record by its system port alone: "... SysPhyPortId  = 1".
bool namesSystemPort(const std::string& line, U16 port) {
  // The "= " in front makes the number match whole: port 1 does not match a line ending in "= 17"
  // or "= 11".
  return line.find("SysPhyPortId") != std::string::npos && endsWith(line, "= " + std::to_string(port));
}

}  // namespace

void SkipReasons::enableSources() {
  for (const Source& s : kSources) {
    Qor::TraceFacility& f = Qor::traceFacility(s.facility);
    f.levelsIs(f.levels() | s.levels);
  }
}

void SkipReasons::take(const Qor::TraceLine& line) {
  for (const Source& s : kSources) {
    // The range test comes first because shifting by a negative or too large level is undefined.
    if (line.facility == s.facility && line.level >= 0 && line.level <= Qor::TraceFacility::kMaxLevel &&
        ((s.levels >> line.level) & 1U)) {
      lines_.push_back(line.text);
      return;
    }
  }
}

std::vector<std::string> SkipReasons::about(const StaticMac& m, std::optional<U16> systemPort) const {
  std::ostringstream mac;
  mac << m.mac;
  std::vector<std::string> picked;
  for (const std::string& line : lines_) {
    const bool names = line.find(mac.str()) != std::string::npos || endsWith(line, m.intf) ||
                       (systemPort && namesSystemPort(line, *systemPort));
    if (names && std::find(picked.begin(), picked.end(), line) == picked.end()) picked.push_back(line);
  }
  return picked;
}

}  // namespace Runner
