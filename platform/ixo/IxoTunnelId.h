// The forwarding-abstraction layer's 16-bit tunnel id.
#pragma once

#include "platform/qor/Types.h"

namespace Ixo {

using IxoTunnelId = U16;

}  // namespace Ixo
