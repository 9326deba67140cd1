// Layer-2 RIB state read from the state database: the flood set output and the host input
// and output.
#pragma once

#include "platform/state/StateEntity.h"

namespace L2Rib {

class FloodSetOutput final : public StateTypes::StateEntity<FloodSetOutput> {
 public:
  static constexpr const char* kTypeName = "L2Rib::FloodSetOutput";
  using StateEntity::StateEntity;
};

class HostInput final : public StateTypes::StateEntity<HostInput> {
 public:
  static constexpr const char* kTypeName = "L2Rib::HostInput";
  using StateEntity::StateEntity;
};

class HostOutput final : public StateTypes::StateEntity<HostOutput> {
 public:
  static constexpr const char* kTypeName = "L2Rib::HostOutput";
  using StateEntity::StateEntity;
};

}  // namespace L2Rib
