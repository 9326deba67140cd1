// BFD state: the peer status directory, and an application's BFD status.
#pragma once

#include "platform/state/StateEntity.h"

namespace Bfd {

class StatusPeer final : public StateTypes::StateEntity<StatusPeer> {
 public:
  static constexpr const char* kTypeName = "Bfd::StatusPeer";
  using StateEntity::StateEntity;
};

class AppStatus final : public StateTypes::StateEntity<AppStatus> {
 public:
  static constexpr const char* kTypeName = "Bfd::AppStatus";
  using StateEntity::StateEntity;
};

}  // namespace Bfd
