/*
 * The reactors only note what changed, VLANs in a set and learning in a flag, and make the timer
 * due. The timer's turn takes these notes and answers from the configuration as it stands then.
 * Changes in between therefore merge: a VLAN added and removed before the turn gets one answer,
 * the removal.
 */
#include "platform/sim/SimVxlanChip.h"

namespace Sim {

SimVxlanChip::SimVxlanChip(const Qor::Ptr<const Qor::Clock>& clock,
                           const Qor::Ptr<const Hardware::Vorn::VlanToVniMapConfig>& mapConfig,
                           const Qor::Ptr<Hardware::Vorn::VlanToVniMapStatus>& mapStatus,
                           const Qor::Ptr<const Hardware::VornMact::DataPlaneRemoteMacLearningConfig>& learningConfig,
                           const Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus>& aclStatus,
                           const Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus>& l3Status)
    : mapConfig_(mapConfig),
      mapStatus_(mapStatus),
      learningConfig_(learningConfig),
      aclStatus_(aclStatus),
      l3Status_(l3Status),
      qorMapConfig_(this, mapConfig),
      qorLearningConfig_(this, learningConfig),
      timer_(this, clock) {
  if (mapConfig_) {
    for (const auto& [vlan, entry] : mapConfig_->config()) pendingVlans_.insert(vlan);
  }
  // VLANs that have only a status are included so that the first pass removes leftovers: with 10
  // configured and statuses for 10 and 20, 10 is answered as added and 20 loses its status.
  if (mapStatus_) {
    for (const auto& [vlan, status] : mapStatus_->status()) pendingVlans_.insert(vlan);
  }
  learningPending_ = true;
  timer_.timeMinIs(0.0);
}

Qor::Ptr<SimVxlanChip> SimVxlanChip::SimVxlanChipIs(
    const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<const Hardware::Vorn::VlanToVniMapConfig>& mapConfig,
    const Qor::Ptr<Hardware::Vorn::VlanToVniMapStatus>& mapStatus,
    const Qor::Ptr<const Hardware::VornMact::DataPlaneRemoteMacLearningConfig>& learningConfig,
    const Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus>& aclStatus,
    const Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus>& l3Status) {
  Qor::Ptr<SimVxlanChip> chip =
      Qor::makePtr<SimVxlanChip>(clock, mapConfig, mapStatus, learningConfig, aclStatus, l3Status);
  // The constructor leaves notification off; it is turned on here, once a pointer owns the chip.
  chip->hasNotificationActiveIs(true);
  return chip;
}

// Disarms the timer before the members that handleTime() uses are destroyed.
SimVxlanChip::~SimVxlanChip() { timer_.timeMinIs(Qor::kNever); }

void SimVxlanChip::handleMapConfig(Bridging::VlanId vlan) {
  pendingVlans_.insert(vlan);
  timer_.timeMinIs(0.0);
}

void SimVxlanChip::handleLearningConfig() {
  learningPending_ = true;
  timer_.timeMinIs(0.0);
}

void SimVxlanChip::handleTime() {
  // The set is emptied before the answers are written, so a change that arrives meanwhile lands in
  // the fresh set and does not disturb this loop.
  const std::set<Bridging::VlanId> vlans = std::exchange(pendingVlans_, {});
  for (Bridging::VlanId vlan : vlans) answerMap(vlan);
  if (std::exchange(learningPending_, false)) answerLearning();
}

void SimVxlanChip::answerMap(Bridging::VlanId vlan) {
  if (!mapStatus_) return;
  ++mapAnswers_;
  // A null map configuration counts as having no entry, so the status is removed.
  if (mapConfig_ && mapConfig_->config(vlan) != nullptr) {
    mapStatus_->statusIs(vlan, IxoTypes::TableAddStatus::added);
  } else {
    mapStatus_->statusDel(vlan);
  }
}

void SimVxlanChip::answerLearning() {
  if (!learningConfig_) return;
  // Counts passes, not status writes: one pass adds 1 whether both statuses are present or
  // neither.
  ++learningAnswers_;
  const bool enabled = learningConfig_->enabled();
  if (aclStatus_) aclStatus_->enabledIs(enabled);
  if (l3Status_) l3Status_->enabledIs(enabled);
}

}  // namespace Sim
