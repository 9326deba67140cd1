// Records, in the order written, the trace lines of several facilities up to a level, so that
// a test can read the order of events traced by different units.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/qor/Trace.h"

class TraceSequence {
 public:
  TraceSequence(std::initializer_list<const char*> facilities, int maxLevel) {
    for (const char* f : facilities) {
      Qor::TraceFacility& facility = Qor::traceFacility(f);
      saved_.push_back({&facility, facility.levels()});
      facility.levelsIs((2U << maxLevel) - 1U);
    }
    previousSink_ = Qor::traceSinkIs([this](const Qor::TraceLine& line) {
      for (const Saved& s : saved_) {
        if (s.facility->name() == line.facility) {
          lines_.push_back(line.text);
          return;
        }
      }
      if (previousSink_) previousSink_(line);
    });
  }
  ~TraceSequence() {
    Qor::traceSinkIs(std::move(previousSink_));
    for (const Saved& s : saved_) s.facility->levelsIs(s.levels);
  }
  TraceSequence(const TraceSequence&) = delete;
  TraceSequence& operator=(const TraceSequence&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  // The lines that contain piece, in order.
  std::vector<std::string> linesWith(const std::string& piece) const {
    std::vector<std::string> out;
    for (const auto& l : lines_) {
      if (l.find(piece) != std::string::npos) out.push_back(l);
    }
    return out;
  }
  void clear() { lines_.clear(); }

 private:
  struct Saved {
    Qor::TraceFacility* facility;
    U32 levels;
  };
  std::vector<Saved> saved_;
  Qor::TraceSink previousSink_;
  std::vector<std::string> lines_;
};
