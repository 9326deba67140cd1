/*
 * Range-checks destinations, derives LAG id masks and builds typed destinations.
 */
#include "platform/vorn/DestinationId.h"

#include "platform/qor/RangeException.h"

namespace Hardware::Vorn {

const DestinationId& checkDestinationRange(const DestinationId& d) {
  // The limit itself passes: 0x1FFFF is returned, 0x20000 throws.
  if (d.value() > DestinationId::maxRange) {
    throw Qor::RangeException("DestinationId::destination < DestinationId::min or > DestinationId::maxRange not allowed");
  }
  return d;
}

// For lagMode2, 0x3FF >> 2 gives 0xFF, so LAG ids 0 to 255.
U32 lagIdMaskForMode(U32 /*fapType*/, LagMode mode) {
  // Each mode halves the number of LAGs (and doubles their members): 1024, 512, 256, 128.
  return 0x3FFU >> static_cast<U32>(mode);
}

// Does not consult valid; callers check it themselves if it matters.
DestinationId lagToDestination(const LagDestinationId& lag) {
  if (lag.isLag) return DestinationId(lag.lagId, static_cast<U8>(DestIdType::lag));
  return DestinationId(lag.sysPortId, static_cast<U8>(DestIdType::sysPort));
}

}  // namespace Hardware::Vorn
