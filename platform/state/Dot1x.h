// 802.1X host state of the forwarding-abstraction layer's MAC address machine; this agent
// hands none, so the types carry nothing the agent reads.
#pragma once

#include "platform/state/StateEntity.h"

namespace Dot1x {

class HostTable final : public StateTypes::StateEntity<HostTable> {
 public:
  static constexpr const char* kTypeName = "Dot1x::HostTable";
  using StateEntity::StateEntity;
};

class Status final : public StateTypes::StateEntity<Status> {
 public:
  static constexpr const char* kTypeName = "Dot1x::Status";
  using StateEntity::StateEntity;
};

}  // namespace Dot1x
