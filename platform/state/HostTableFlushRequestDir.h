// The bridging host table flush requests ("bridging/flush").
#pragma once

#include "platform/state/StateEntity.h"

namespace Bridging {

class HostTableFlushRequestDir final : public StateTypes::StateEntity<HostTableFlushRequestDir> {
 public:
  static constexpr const char* kTypeName = "Bridging::HostTableFlushRequestDir";
  using StateEntity::StateEntity;
};

}  // namespace Bridging
