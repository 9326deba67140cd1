// Answers the VTEP helper's requests. Hardware init and clean-up are acknowledged at once
// (nothing is programmed); a data-path learning disable or enable request becomes the enable
// flag of the data-plane remote MAC learning configuration and is acknowledged once both
// learning statuses, the ACL side and the L3 side, agree with each other and with the
// configuration. It writes only the VTEP helper's Status counters and the learning
// configuration. A learning status or the configuration may be absent (other processes
// publish them): a request then stays unacknowledged.
#pragma once

#include <memory>
#include <tuple>

#include "platform/qor/Notifier.h"
#include "platform/state/DataPlaneRemoteMacLearning.h"
#include "vxlan/VornMactIxoHelperVtep.h"

namespace Hardware::VornMact {

class VornMactHelperVtepSm : public Qor::PtrInterface {
 public:
  // Acknowledges the pending hardware-init and clean-up requests before it returns.
  VornMactHelperVtepSm(const Qor::Ptr<VornMactIxoHelperVtep>& vtepHelper,
                       const Qor::Ptr<DataPlaneRemoteMacLearningConfig>& rmacLearningConfig,
                       const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornAclStatus,
                       const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornL3Status);
  ~VornMactHelperVtepSm() override;
  const char* fwkType() const override { return "Hardware::VornMact::VornMactHelperVtepSm"; }

  void handleInitialized();
  void handleHwInitConfig();
  void handleHwCleanupConfig();
  void handleDataPathLearningDisableConfig();
  void handleDataPathLearningEnableConfig();
  // The handshake: acknowledges the request the configuration holds once both statuses agree
  // with it.
  void handleRmacLearningStatus();

  const Qor::Ptr<VornMactIxoHelperVtep>& vtepHelper() const { return vtepHelper_; }
  const Qor::Ptr<DataPlaneRemoteMacLearningConfig>& rmacLearningConfig() const { return rmacLearningConfig_; }
  const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornAclStatus() const {
    return rmacLearningVornAclStatus_;
  }
  const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornL3Status() const {
    return rmacLearningVornL3Status_;
  }
  bool initialized() const { return initialized_; }
  // The inputs, in the constructor's order, for comparing with another set.
  auto inputs() const {
    return std::tuple(vtepHelper_.get(), rmacLearningConfig_.get(), rmacLearningVornAclStatus_.get(),
                      rmacLearningVornL3Status_.get());
  }

 private:
  class QorVtepHelper : public Qor::Reactor<VornMactIxoHelperVtep> {
   public:
    QorVtepHelper(VornMactHelperVtepSm* owner, const Qor::Ptr<VornMactIxoHelperVtep>& h)
        : Qor::Reactor<VornMactIxoHelperVtep>(owner, h), owner_(owner) {}
    void onHwInitConfig() override { owner_->handleHwInitConfig(); }
    void onHwCleanupConfig() override { owner_->handleHwCleanupConfig(); }
    void onDataPathLearningDisableConfig() override { owner_->handleDataPathLearningDisableConfig(); }
    void onDataPathLearningEnableConfig() override { owner_->handleDataPathLearningEnableConfig(); }

   private:
    VornMactHelperVtepSm* owner_;  // not owned
  };
  // One reactor type for both learning statuses: each change runs the handshake.
  class QorRmacLearningStatus : public Qor::Reactor<const DataPlaneRemoteMacLearningStatus> {
   public:
    QorRmacLearningStatus(VornMactHelperVtepSm* owner, const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& s)
        : Qor::Reactor<const DataPlaneRemoteMacLearningStatus>(owner, s), owner_(owner) {}
    void onEnabled() override { owner_->handleRmacLearningStatus(); }

   private:
    VornMactHelperVtepSm* owner_;  // not owned
  };

  Qor::Ptr<VornMactIxoHelperVtep> vtepHelper_;
  Qor::Ptr<DataPlaneRemoteMacLearningConfig> rmacLearningConfig_;
  Qor::Ptr<const DataPlaneRemoteMacLearningStatus> rmacLearningVornAclStatus_;
  Qor::Ptr<const DataPlaneRemoteMacLearningStatus> rmacLearningVornL3Status_;
  bool initialized_ = false;
  std::unique_ptr<QorVtepHelper> qorVtepHelper_;
  std::unique_ptr<QorRmacLearningStatus> qorRmacLearningVornAclStatus_;
  std::unique_ptr<QorRmacLearningStatus> qorRmacLearningVornL3Status_;
};

Qor::Ptr<VornMactHelperVtepSm> vornMactHelperVtepSmFactory(
    const Qor::Ptr<VornMactIxoHelperVtep>& vtepHelper,
    const Qor::Ptr<DataPlaneRemoteMacLearningConfig>& rmacLearningConfig,
    const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornAclStatus,
    const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornL3Status);

}  // namespace Hardware::VornMact
