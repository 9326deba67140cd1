// The status side of an agent's command-request directory.
#pragma once

#include "platform/state/StateEntity.h"

namespace Agent {

class AgentCommandRequestStatus final : public StateTypes::StateEntity<AgentCommandRequestStatus> {
 public:
  static constexpr const char* kTypeName = "Agent::AgentCommandRequestStatus";
  using StateEntity::StateEntity;
};

}  // namespace Agent
