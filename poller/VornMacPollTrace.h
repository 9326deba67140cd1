// The trace facility of the poll helper and the poller.
#pragma once

#include "platform/qor/Trace.h"

namespace Hardware::VornMact {

inline const Qor::TraceFacility& pollerTrace() {
  static const Qor::TraceFacility& facility = Qor::traceFacility("VornMacPollerHandle");
  return facility;
}

}  // namespace Hardware::VornMact
