// The VXLAN BUM (broadcast, unknown unicast, multicast) flooding status that the VXLAN
// hardware status directory holds; the VXLAN BUM status and central machines share it.
#pragma once

#include "platform/state/StateEntity.h"

namespace Vxlan {

class BumStatus final : public StateTypes::StateEntity<BumStatus> {
 public:
  static constexpr const char* kTypeName = "Vxlan::BumStatus";
  using StateEntity::StateEntity;
};

}  // namespace Vxlan
