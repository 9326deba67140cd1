// Data-plane remote MAC learning ("hardware/vorn/tunnel/vxlan/rmacLearning*"): the agent's
// request to have remote MACs learned in the data plane (the configuration, which only the
// agent writes), and what each of the two programming processes reports (the ACL and L3
// statuses, which the agent only reads). Both hold one enable flag, off in a new entity.
#pragma once

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Hardware::VornMact {

template <const char* kType>
class DataPlaneRemoteMacLearning final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = kType;
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onEnabled() {}
  };

  explicit DataPlaneRemoteMacLearning(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  bool enabled() const { return enabled_; }
  void enabledIs(bool enabled) { Qor::assignAndNotify(enabled_, enabled, notifiees_, &Notifiee::onEnabled); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  bool enabled_ = false;
};

inline constexpr char kDataPlaneRemoteMacLearningConfigType[] = "Hardware::VornMact::DataPlaneRemoteMacLearningConfig";
inline constexpr char kDataPlaneRemoteMacLearningStatusType[] = "Hardware::VornMact::DataPlaneRemoteMacLearningStatus";
using DataPlaneRemoteMacLearningConfig = DataPlaneRemoteMacLearning<kDataPlaneRemoteMacLearningConfigType>;
using DataPlaneRemoteMacLearningStatus = DataPlaneRemoteMacLearning<kDataPlaneRemoteMacLearningStatusType>;

}  // namespace Hardware::VornMact
