/*
 * Traces shadow log text at level 1 of the RingLog facility.
 */
#include "shadow/ShadowRingLog.h"

#include "platform/qor/Trace.h"

namespace Hardware::VornMact {

void shadowRingLogText(const std::string& text) { QTRACE(Qor::traceFacility("RingLog"), 1, text); }

}  // namespace Hardware::VornMact
