#include "platform/vorn/DestinationId.h"

namespace Hardware::Vorn {

U32 lagIdMaskForMode(U32 /*fapType*/, LagMode mode) {
  // Each mode halves the number of LAGs (and doubles their members): 1024, 512, 256, 128.
  return 0x3FFU >> static_cast<U32>(mode);
}

DestinationId lagToDestination(const LagDestinationId& lag) {
  return DestinationId(0xC000U | lag.lagId, static_cast<U8>(DestIdType::lag));
}

}  // namespace Hardware::Vorn
