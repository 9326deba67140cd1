// The trace facility of the chip helpers and the MAC writer, "VornMacAddrSm", looked up once:
// every host operation traces.
#pragma once

#include "platform/qor/Trace.h"

namespace Hardware::VornMact {

inline const Qor::TraceFacility& macAddrSmTrace() {
  static const Qor::TraceFacility& facility = Qor::traceFacility("VornMacAddrSm");
  return facility;
}

}  // namespace Hardware::VornMact
