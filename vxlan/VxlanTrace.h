// The trace facility of the VXLAN helper ("VornMactVxlan").
#pragma once

#include "platform/qor/Trace.h"

namespace Hardware::VornMact {

inline const Qor::TraceFacility& vxlanTrace() { return Qor::traceFacility("VornMactVxlan"); }

}  // namespace Hardware::VornMact
