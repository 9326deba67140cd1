// Remote MACs from the IP RIB ("vxlan/input/macaddr/IpRib").
#pragma once

#include "platform/state/StateEntity.h"

namespace Bridging {

class RemoteMacTable final : public StateTypes::StateEntity<RemoteMacTable> {
 public:
  static constexpr const char* kTypeName = "Bridging::RemoteMacTable";
  using StateEntity::StateEntity;
};

}  // namespace Bridging
