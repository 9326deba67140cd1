// The trace facility of the forwarding-abstraction layer's VXLAN stand-ins ("IxoVxlan"). At
// level 5 they trace their creation and being marked initialized; at level 9 their release,
// so that tests can read the order of each.
#pragma once

#include <string_view>

#include "platform/qor/Trace.h"

namespace Ixo::VXLAN {

inline const Qor::TraceFacility& ixoVxlanTrace() { return Qor::traceFacility("IxoVxlan"); }

inline void traceMade(std::string_view what) { QTRACE(ixoVxlanTrace(), 5, what << " made"); }

inline void traceReleased(std::string_view what) { QTRACE(ixoVxlanTrace(), 9, what << " released"); }

}  // namespace Ixo::VXLAN
