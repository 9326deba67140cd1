// The chip helper interface of the forwarding-abstraction layer's LAG state machine. The
// defaults do nothing; intfManagedCheckOverride is false and every interface is managed.
#pragma once

#include <vector>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Entity.h"

namespace Ixo {

using IxoPortList = std::vector<Ovix::IntfId>;

}  // namespace Ixo

namespace IxoHelper {

class IxoHelperLagSm : public Qor::Entity {
 public:
  explicit IxoHelperLagSm(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "IxoHelper::IxoHelperLagSm"; }

  virtual void hwInit() {}
  virtual void lacpEnabledIs(bool /*enabled*/) {}
  virtual void maybeCreateLag(Ovix::IntfId /*lag*/) {}
  virtual void maybeDestroyLag(Ovix::IntfId /*lag*/) {}
  virtual void updateLagMember(Ovix::IntfId /*lag*/, Ovix::IntfId /*member*/, bool /*active*/,
                               const Ixo::IxoPortList& /*members*/) {}
  virtual void updateLag(Ovix::IntfId /*lag*/, const Ixo::IxoPortList& /*members*/) {}
  virtual bool intfManagedCheckOverride() const { return false; }
  virtual bool isIntfManaged(Ovix::IntfId /*intf*/) const { return true; }
  virtual void maybeShareLagMembership(Ovix::IntfId /*lag*/, Ovix::IntfId /*member*/, bool /*share*/) {}
  virtual void handleVerify() {}
  virtual void handleRetryVerify() {}
};

}  // namespace IxoHelper
