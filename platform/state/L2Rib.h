// Layer-2 RIB state read from the state database: the flood set output.
#pragma once

#include "platform/state/StateEntity.h"

namespace L2Rib {

class FloodSetOutput final : public StateTypes::StateEntity<FloodSetOutput> {
 public:
  static constexpr const char* kTypeName = "L2Rib::FloodSetOutput";
  using StateEntity::StateEntity;
};

}  // namespace L2Rib
