// VXLAN state directories and the VXLAN controller's client view. The agent passes them to
// the VXLAN helper.
#pragma once

#include "platform/state/StateEntity.h"

namespace Vxlan {

class VxlanConfigDir final : public StateTypes::StateEntity<VxlanConfigDir> {
 public:
  static constexpr const char* kTypeName = "Vxlan::VxlanConfigDir";
  using StateEntity::StateEntity;
};

class VtiStatusDir final : public StateTypes::StateEntity<VtiStatusDir> {
 public:
  static constexpr const char* kTypeName = "Vxlan::VtiStatusDir";
  using StateEntity::StateEntity;
};

class VxlanHwStatusDir final : public StateTypes::StateEntity<VxlanHwStatusDir> {
 public:
  static constexpr const char* kTypeName = "Vxlan::VxlanHwStatusDir";
  using StateEntity::StateEntity;
};

class VxlanStatusDir final : public StateTypes::StateEntity<VxlanStatusDir> {
 public:
  static constexpr const char* kTypeName = "Vxlan::VxlanStatusDir";
  using StateEntity::StateEntity;
};

}  // namespace Vxlan

namespace VxlanController {

class KprStateClientViewV2 final : public StateTypes::StateEntity<KprStateClientViewV2> {
 public:
  static constexpr const char* kTypeName = "VxlanController::KprStateClientViewV2";
  using StateEntity::StateEntity;
};

}  // namespace VxlanController
