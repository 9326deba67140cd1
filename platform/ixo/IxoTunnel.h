// The forwarding-abstraction layer's tunnel configuration and status directories.
#pragma once

#include "platform/state/StateEntity.h"

namespace Ixo {

class IxoTunnelConfigDir final : public StateTypes::StateEntity<IxoTunnelConfigDir> {
 public:
  static constexpr const char* kTypeName = "Ixo::IxoTunnelConfigDir";
  using StateEntity::StateEntity;
};

class IxoTunnelStatusDir final : public StateTypes::StateEntity<IxoTunnelStatusDir> {
 public:
  static constexpr const char* kTypeName = "Ixo::IxoTunnelStatusDir";
  using StateEntity::StateEntity;
};

}  // namespace Ixo
