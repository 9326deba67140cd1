// The trace facility of the agent commands.
#pragma once

#include "platform/qor/Trace.h"

namespace Hardware::VornMact {

inline Qor::TraceFacility& cliTrace() {
  static Qor::TraceFacility& facility = Qor::traceFacility("VornMactCommands");
  return facility;
}

}  // namespace Hardware::VornMact
