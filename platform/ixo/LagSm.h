// The forwarding-abstraction layer's LAG state machine: tells the chip's LAG helper about the
// LAGs of the LAG interface status and their members. It starts once initialized: then every
// LAG present is created and updated, and each later change follows. The LAG input
// device-name directory comes from the constructor or, when that is empty, from the LAG
// mounter.
#pragma once

#include <memory>

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoHelperLagSm.h"
#include "platform/ixo/LagMounter.h"
#include "platform/qor/Dir.h"
#include "platform/state/Interface.h"

namespace Ixo {

class LagSm : public Qor::PtrInterface {
 public:
  LagSm(const Qor::Ptr<IxoCommonSmData>& acsd, const Qor::Ptr<const Interface::EthLagIntfStatusDir>& lagStatusDir,
        const Qor::Ptr<const Qor::Dir>& lagInputDevNameDir, const Qor::Ptr<IxoHelper::IxoHelperLagSm>& helper);
  static Qor::Ptr<LagSm> LagSmIs(const Qor::Ptr<IxoCommonSmData>& acsd,
                                 const Qor::Ptr<const Interface::EthLagIntfStatusDir>& lagStatusDir,
                                 const Qor::Ptr<const Qor::Dir>& lagInputDevNameDir,
                                 const Qor::Ptr<IxoHelper::IxoHelperLagSm>& helper);
  const char* fwkType() const override { return "Ixo::LagSm"; }

  void lagMounterIs(const Qor::Ptr<LagMounter>& mounter) { lagMounter_ = mounter; }
  const Qor::Ptr<LagMounter>& lagMounter() const { return lagMounter_; }
  // Starts the machine once: the helper's hwInit, then every LAG present.
  void initializedIs(bool initialized);
  bool initialized() const { return initialized_; }

  const Qor::Ptr<IxoCommonSmData>& acsd() const { return acsd_; }
  const Qor::Ptr<IxoHelper::IxoHelperLagSm>& helper() const { return helper_; }
  // The directory given, else the mounter's.
  Qor::Ptr<const Qor::Dir> lagInputDevNameDir() const;

  void handleLag(const Ovix::IntfId& lag);

 private:
  class QorLagStatusDir : public Qor::Reactor<const Interface::EthLagIntfStatusDir> {
   public:
    QorLagStatusDir(LagSm* owner, const Qor::Ptr<const Interface::EthLagIntfStatusDir>& d)
        : Qor::Reactor<const Interface::EthLagIntfStatusDir>(owner, d), owner_(owner) {}
    void onMember(const Ovix::IntfId& lag) override { owner_->handleLag(lag); }

   private:
    LagSm* owner_;  // not owned
  };

  Qor::Ptr<IxoCommonSmData> acsd_;
  std::unique_ptr<QorLagStatusDir> qorLagStatusDir_;
  Qor::Ptr<const Qor::Dir> lagInputDevNameDir_;
  Qor::Ptr<IxoHelper::IxoHelperLagSm> helper_;
  Qor::Ptr<LagMounter> lagMounter_;
  bool initialized_ = false;
};

}  // namespace Ixo
