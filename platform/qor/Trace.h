// Trace facilities: named, with levels 0 to 9. A line is formatted only when its facility and
// level are enabled, so QTRACE on a disabled level costs one load and one test.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qor/Types.h"

namespace Qor {

class TraceFacility {
 public:
  static constexpr int kMaxLevel = 9;
  explicit TraceFacility(std::string name, U32 levels = 0) : name_(std::move(name)), levels_(levels) {}
  const std::string& name() const { return name_; }
  bool enabled(int level) const { return level >= 0 && level <= kMaxLevel && ((levels_ >> level) & 1U); }
  U32 levels() const { return levels_; }
  void levelsIs(U32 mask) { levels_ = mask; }
  void write(int level, const std::string& text) const;

 private:
  std::string name_;
  U32 levels_ = 0;
};

// The facility of that name, made on first use; references stay valid for the process.
TraceFacility& traceFacility(std::string_view name);
// Enables levels 0..maxLevel of the facility named; -1 disables. "*" sets every facility,
// including those made later.
void traceLevelIs(std::string_view name, int maxLevel);

struct TraceLine {
  std::string facility;
  int level;
  std::string text;
};
using TraceSink = std::function<void(const TraceLine&)>;
// Replaces where enabled lines go (standard error by default) and returns the previous sink.
TraceSink traceSinkIs(TraceSink sink);

// Captures the lines of one facility for a scope, with levels 0..maxLevel enabled (tests).
class TraceCapture {
 public:
  explicit TraceCapture(std::string_view facility, int maxLevel = 9);
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  std::size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  TraceFacility& facility_;
  U32 previousLevels_;
  TraceSink previousSink_;
  std::vector<std::string> lines_;
};

}  // namespace Qor

#define QTRACE(facility, level, stream)                                  \
  do {                                                                   \
    const ::Qor::TraceFacility& qtraceFacility_ = (facility);            \
    const int qtraceLevel_ = (level);                                    \
    if (qtraceFacility_.enabled(qtraceLevel_)) {                         \
      std::ostringstream qtraceText_;                                    \
      qtraceText_ << stream;                                             \
      qtraceFacility_.write(qtraceLevel_, qtraceText_.str());            \
    }                                                                    \
  } while (false)
