/*
 * Keeps the chip helper's LAGs in step with the LAG status directory. Status changes and the walk
 * at start both end in handleLag, which reads the current entry and creates, updates or destroys
 * the LAG. Until initializedIs(true), changes have no effect.
 */
#include "platform/ixo/LagSm.h"

namespace Ixo {

LagSm::LagSm(const Qor::Ptr<IxoCommonSmData>& acsd, const Qor::Ptr<const Interface::EthLagIntfStatusDir>& lagStatusDir,
             const Qor::Ptr<const Qor::Dir>& lagInputDevNameDir, const Qor::Ptr<IxoHelper::IxoHelperLagSm>& helper)
    : acsd_(acsd),
      qorLagStatusDir_(std::make_unique<QorLagStatusDir>(this, lagStatusDir)),
      lagInputDevNameDir_(lagInputDevNameDir),
      helper_(helper) {}

Qor::Ptr<LagSm> LagSm::LagSmIs(const Qor::Ptr<IxoCommonSmData>& acsd,
                               const Qor::Ptr<const Interface::EthLagIntfStatusDir>& lagStatusDir,
                               const Qor::Ptr<const Qor::Dir>& lagInputDevNameDir,
                               const Qor::Ptr<IxoHelper::IxoHelperLagSm>& helper) {
  Qor::Ptr<LagSm> sm = Qor::makePtr<LagSm>(acsd, lagStatusDir, lagInputDevNameDir, helper);
  sm->hasNotificationActiveIs(true);
  return sm;
}

Qor::Ptr<const Qor::Dir> LagSm::lagInputDevNameDir() const {
  if (lagInputDevNameDir_) return lagInputDevNameDir_;
  return lagMounter_ ? lagMounter_->lagInputDevNameDir() : nullptr;
}

void LagSm::initializedIs(bool initialized) {
  if (!initialized || initialized_) return;
  // Set before the walk below, since handleLag returns early while it is false.
  initialized_ = true;
  if (!helper_) return;
  helper_->hwInit();
  if (const auto& dir = qorLagStatusDir_->notifier()) {
    dir->member().forEach([this](const Ovix::IntfId& lag, const IxoPortList&) { handleLag(lag); });
  }
}

// A LAG with a status entry exists with its members; one without entry is destroyed.
void LagSm::handleLag(const Ovix::IntfId& lag) {
  // A change dropped here before the start is not lost: initializedIs walks the whole directory.
  if (!initialized_ || !helper_) return;
  const auto& dir = qorLagStatusDir_->notifier();
  const IxoPortList* members = dir ? dir->member().find(lag) : nullptr;
  if (members == nullptr) {
    helper_->maybeDestroyLag(lag);
    return;
  }
  // Runs on member changes too, so the helper is asked to create a LAG it may already have.
  helper_->maybeCreateLag(lag);
  helper_->updateLag(lag, *members);
}

}  // namespace Ixo
