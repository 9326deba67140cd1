// The fast server failover status.
#pragma once

#include "platform/state/StateEntity.h"

namespace FastServerFailover {

class Status final : public StateTypes::StateEntity<Status> {
 public:
  static constexpr const char* kTypeName = "FastServerFailover::Status";
  using StateEntity::StateEntity;
};

}  // namespace FastServerFailover
