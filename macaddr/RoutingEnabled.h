// Whether routing is on: the IPv4 routing flag, or else the IPv6 one. It decides whether a
// router MAC entry names the interface "Router" or "Cpu".
#pragma once

#include "platform/qor/Ptr.h"
#include "platform/state/Routing.h"

namespace Hardware::VornMact {

// Both must be present; the IPv6 information is read only when IPv4 routing is off.
bool routingEnabled(const Qor::Ptr<const Routing::RoutingInfo>& routingInfo,
                    const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info);

}  // namespace Hardware::VornMact
