/*
 * Named facilities live in a process-wide registry and send their lines to a single replaceable
 * sink. Levels are kept as a bit mask per facility, which the enabling test reads before any text
 * is built. TraceCapture borrows both for a scope: it raises one facility's levels, puts its own
 * sink in front of the current one and restores the two when it ends.
 */
#include "platform/qor/Trace.h"

#include <cstdio>
#include <deque>
#include <map>

namespace Qor {
namespace {

struct Registry {
  std::map<std::string, TraceFacility*, std::less<>> byName;
  // A deque does not move its elements when it grows at the end, so the pointers in byName and the
  // references handed out stay valid.
  std::deque<TraceFacility> storage;
  U32 defaultLevels = 0;  // levels of facilities made from now on
};

Registry& registry() {
  static Registry r;
  return r;
}

void stderrSink(const TraceLine& line) {
  std::fprintf(stderr, "%s %d %s\n", line.facility.c_str(), line.level, line.text.c_str());
}

TraceSink& sink() {
  static TraceSink s = &stderrSink;
  return s;
}

// Bit n enables level n: maxLevel 2 gives (2 << 2) - 1 = 7, which is levels 0, 1 and 2.
U32 maskUpTo(int maxLevel) { return maxLevel < 0 ? 0U : (maxLevel >= 9 ? 0x3FFU : (2U << maxLevel) - 1U); }

}  // namespace

void TraceFacility::write(int level, const std::string& text) const {
  if (sink()) sink()(TraceLine{name_, level, text});
}

TraceFacility& traceFacility(std::string_view name) {
  Registry& r = registry();
  auto it = r.byName.find(name);
  if (it != r.byName.end()) return *it->second;
  TraceFacility& f = r.storage.emplace_back(std::string(name), r.defaultLevels);
  r.byName.emplace(f.name(), &f);
  return f;
}

void traceLevelIs(std::string_view name, int maxLevel) {
  if (name == "*") {
    registry().defaultLevels = maskUpTo(maxLevel);
    for (auto& f : registry().storage) f.levelsIs(maskUpTo(maxLevel));
    return;
  }
  traceFacility(name).levelsIs(maskUpTo(maxLevel));
}

TraceSink traceSinkIs(TraceSink s) {
  TraceSink previous = std::move(sink());
  sink() = std::move(s);
  return previous;
}

TraceCapture::TraceCapture(std::string_view facility, int maxLevel)
    : facility_(traceFacility(facility)), previousLevels_(facility_.levels()) {
  facility_.levelsIs(maskUpTo(maxLevel));
  // The sink holds this, and lines of other facilities go on to the previous sink, so nested
  // captures must end in reverse order of their creation.
  previousSink_ = traceSinkIs([this](const TraceLine& line) {
    if (line.facility == facility_.name()) {
      lines_.push_back(line.text);
    } else if (previousSink_) {
      previousSink_(line);
    }
  });
}

TraceCapture::~TraceCapture() {
  traceSinkIs(std::move(previousSink_));
  facility_.levelsIs(previousLevels_);
}

bool TraceCapture::contains(std::string_view text) const { return count(text) > 0; }

std::size_t TraceCapture::count(std::string_view text) const {
  std::size_t n = 0;
  for (const auto& l : lines_) {
    if (l.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace Qor
