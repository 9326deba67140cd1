// The chip family's LAG helper for the forwarding-abstraction layer's LAG state machine. The
// agent programs no LAG state in the chips, so every operation it overrides does nothing.
#pragma once

#include "platform/ixo/IxoHelperLagSm.h"

namespace Hardware::VornMact {

class HelperLagSm : public IxoHelper::IxoHelperLagSm {
 public:
  explicit HelperLagSm(Qor::Name name) : IxoHelper::IxoHelperLagSm(std::move(name)) {}
  const char* fwkType() const override { return "Hardware::VornMact::HelperLagSm"; }

  void lacpEnabledIs(bool) override {}
  void maybeCreateLag(Ovix::IntfId) override {}
  void maybeDestroyLag(Ovix::IntfId) override {}
  void updateLagMember(Ovix::IntfId, Ovix::IntfId, bool, const Ixo::IxoPortList&) override {}
  void updateLag(Ovix::IntfId, const Ixo::IxoPortList&) override {}
  void maybeShareLagMembership(Ovix::IntfId, Ovix::IntfId, bool) override {}
  void handleVerify() override {}
  void handleRetryVerify() override {}
};

}  // namespace Hardware::VornMact
