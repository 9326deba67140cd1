// The agent core's trace facility "VornMactAgent" and its key events: a key event is a trace
// line that also goes to the RingLog trace.
#pragma once

#include <sstream>
#include <string>

#include "platform/qor/Trace.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {

inline Qor::TraceFacility& agentTrace() {
  static Qor::TraceFacility& facility = Qor::traceFacility("VornMactAgent");
  return facility;
}

// Traces text at level and records it in the RingLog trace.
inline void agentKeyEvent(int level, const std::string& text) {
  QTRACE(agentTrace(), level, text);
  RingLog::record(text);
}

template <class... A>
std::string agentText(const A&... pieces) {
  std::ostringstream s;
  (s << ... << pieces);
  return s.str();
}

}  // namespace Hardware::VornMact
