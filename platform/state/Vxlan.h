// VXLAN state directories and the VXLAN controller's client view. The agent passes them to
// the VXLAN helper.
#pragma once

#include "platform/state/StateEntity.h"
#include "platform/state/VxlanBumStatus.h"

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

// Holds the BUM status "bumStatus" from its creation on.
class VxlanHwStatusDir final : public StateTypes::StateEntity<VxlanHwStatusDir> {
 public:
  static constexpr const char* kTypeName = "Vxlan::VxlanHwStatusDir";
  explicit VxlanHwStatusDir(Qor::Name name = {})
      : StateEntity(std::move(name)), bumStatus_(Qor::makePtr<BumStatus>("bumStatus")) {}
  const Qor::Ptr<BumStatus>& bumStatus() const { return bumStatus_; }

 private:
  Qor::Ptr<BumStatus> bumStatus_;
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
