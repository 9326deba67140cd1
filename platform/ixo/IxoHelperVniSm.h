// The base of the chip side's VNI helper machine: it watches the helper VNI configuration and
// hands each VLAN whose entry changed to handleVlanVniMap; the chip side reports through the
// helper VNI status. The base's own handlers do nothing.
#pragma once

#include <memory>

#include "platform/ixo/IxoHelperVniConfig.h"
#include "platform/ixo/IxoHelperVniStatus.h"
#include "platform/qor/Notifier.h"

namespace IxoHelper {

class IxoHelperVniSm : public Qor::PtrInterface {
 public:
  IxoHelperVniSm(const Qor::Ptr<const IxoHelperVniConfig>& helperVniConfig,
                 const Qor::Ptr<IxoHelperVniStatus>& helperVniStatus);
  ~IxoHelperVniSm() override;
  const char* fwkType() const override { return "IxoHelper::IxoHelperVniSm"; }

  virtual void handleHwInit() {}
  virtual void handleHwCleanup() {}
  // A VLAN of the helper VNI configuration whose entry was added, changed or removed.
  virtual void handleVlanVniMap(Bridging::VlanId /*vlan*/) {}
  virtual void helperVniConfigDel();
  virtual void helperVniConfigIs(const Qor::Ptr<const IxoHelperVniConfig>& helperVniConfig);

  const Qor::Ptr<const IxoHelperVniConfig>& helperVniConfig() const { return qorHelperVniConfig_.notifier(); }
  const Qor::Ptr<IxoHelperVniStatus>& helperVniStatus() const { return helperVniStatus_; }

 private:
  class QorHelperVniConfig : public Qor::Reactor<const IxoHelperVniConfig> {
   public:
    QorHelperVniConfig(IxoHelperVniSm* owner, const Qor::Ptr<const IxoHelperVniConfig>& c)
        : Qor::Reactor<const IxoHelperVniConfig>(owner, c), owner_(owner) {}
    void onConfigEntry(Bridging::VlanId vlan) override { owner_->handleVlanVniMap(vlan); }

   private:
    IxoHelperVniSm* owner_;  // not owned
  };

  QorHelperVniConfig qorHelperVniConfig_;
  Qor::Ptr<IxoHelperVniStatus> helperVniStatus_;
};

}  // namespace IxoHelper
