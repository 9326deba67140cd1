// The chip side of the agent's VXLAN configuration, as the chips' programming processes answer
// it: each VLAN-to-VNI map entry written gets the status 0 (added) and a removed one loses its
// status, and the two data-plane remote MAC learning statuses (ACL side, then L3 side) take
// the configuration's enable flag. Every answer comes at a later turn of the loop than the
// change, all changes seen by then in one pass. At creation it answers what the configuration
// holds already.
#pragma once

#include <set>
#include <utility>

#include "platform/qor/Clock.h"
#include "platform/state/DataPlaneRemoteMacLearning.h"
#include "platform/state/VlanToVniMapConfig.h"
#include "platform/state/VlanToVniMapStatus.h"

namespace Sim {

class SimVxlanChip : public Qor::PtrInterface {
 public:
  SimVxlanChip(const Qor::Ptr<const Qor::Clock>& clock,
               const Qor::Ptr<const Hardware::Vorn::VlanToVniMapConfig>& mapConfig,
               const Qor::Ptr<Hardware::Vorn::VlanToVniMapStatus>& mapStatus,
               const Qor::Ptr<const Hardware::VornMact::DataPlaneRemoteMacLearningConfig>& learningConfig,
               const Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus>& aclStatus,
               const Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus>& l3Status);
  static Qor::Ptr<SimVxlanChip> SimVxlanChipIs(
      const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<const Hardware::Vorn::VlanToVniMapConfig>& mapConfig,
      const Qor::Ptr<Hardware::Vorn::VlanToVniMapStatus>& mapStatus,
      const Qor::Ptr<const Hardware::VornMact::DataPlaneRemoteMacLearningConfig>& learningConfig,
      const Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus>& aclStatus,
      const Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus>& l3Status);
  ~SimVxlanChip() override;
  const char* fwkType() const override { return "Sim::SimVxlanChip"; }

  // Answers given so far: VLAN statuses written or removed, learning changes passed on.
  U64 mapAnswers() const { return mapAnswers_; }
  U64 learningAnswers() const { return learningAnswers_; }

 private:
  class QorMapConfig : public Qor::Reactor<const Hardware::Vorn::VlanToVniMapConfig> {
   public:
    QorMapConfig(SimVxlanChip* owner, const Qor::Ptr<const Hardware::Vorn::VlanToVniMapConfig>& c)
        : Qor::Reactor<const Hardware::Vorn::VlanToVniMapConfig>(owner, c), owner_(owner) {}
    void onConfig(Bridging::VlanId vlan) override { owner_->handleMapConfig(vlan); }

   private:
    SimVxlanChip* owner_;  // not owned
  };
  class QorLearningConfig : public Qor::Reactor<const Hardware::VornMact::DataPlaneRemoteMacLearningConfig> {
   public:
    QorLearningConfig(SimVxlanChip* owner,
                      const Qor::Ptr<const Hardware::VornMact::DataPlaneRemoteMacLearningConfig>& c)
        : Qor::Reactor<const Hardware::VornMact::DataPlaneRemoteMacLearningConfig>(owner, c), owner_(owner) {}
    void onEnabled() override { owner_->handleLearningConfig(); }

   private:
    SimVxlanChip* owner_;  // not owned
  };
  class QorTimer : public Qor::ClockReactor {
   public:
    QorTimer(SimVxlanChip* owner, const Qor::Ptr<const Qor::Clock>& clock)
        : Qor::ClockReactor(owner, clock), owner_(owner) {}
    void onTime() override { owner_->handleTime(); }

   private:
    SimVxlanChip* owner_;  // not owned
  };

  void handleMapConfig(Bridging::VlanId vlan);
  void handleLearningConfig();
  // Answers every change seen since the last pass.
  void handleTime();
  void answerMap(Bridging::VlanId vlan);
  void answerLearning();

  Qor::Ptr<const Hardware::Vorn::VlanToVniMapConfig> mapConfig_;
  Qor::Ptr<Hardware::Vorn::VlanToVniMapStatus> mapStatus_;
  Qor::Ptr<const Hardware::VornMact::DataPlaneRemoteMacLearningConfig> learningConfig_;
  Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus> aclStatus_;
  Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus> l3Status_;
  QorMapConfig qorMapConfig_;
  QorLearningConfig qorLearningConfig_;
  QorTimer timer_;
  std::set<Bridging::VlanId> pendingVlans_;
  bool learningPending_ = false;
  U64 mapAnswers_ = 0;
  U64 learningAnswers_ = 0;
};

}  // namespace Sim
