/*
 * Joins the two flags with a short-circuit OR, so either protocol alone turns routing on.
 */
#include "macaddr/RoutingEnabled.h"

namespace Hardware::VornMact {

bool routingEnabled(const Qor::Ptr<const Routing::RoutingInfo>& routingInfo,
                    const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info) {
  return routingInfo->routing() || routing6Info->routing();
}

}  // namespace Hardware::VornMact
