// The VXLAN controller MAC machine: remote MACs a VXLAN controller publishes.
// Stand-in: made by VxlanControllerMacAddrSmIs, holds its inputs and programs nothing.
#pragma once

#include <tuple>

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoVxlanInfo.h"
#include "platform/ixo/RemoteMacInfoDir.h"
#include "platform/ixo/VxlanLibrarySm.h"
#include "platform/qor/Dir.h"
#include "platform/state/Mlag.h"
#include "platform/state/Vxlan.h"

namespace Ixo::VXLAN {

class VxlanControllerMacAddrSm final : public VxlanLibrarySm {
 public:
  VxlanControllerMacAddrSm(const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
                           const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir,
                           const Qor::Ptr<const Qor::Dir>& controllerStatusBaseDir,
                           const Qor::Ptr<const Qor::Dir>& kprStateBaseDir,
                           const Qor::Ptr<VxlanController::KprStateClientViewV2>& kprStateClientView,
                           const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir,
                           const Qor::Ptr<RemoteMacInfoDir>& remoteMacInfoDir,
                           const Qor::Ptr<const Mlag::Status>& mlagStatus,
                           const Qor::Ptr<const Mlag::VxlanStatus>& mlagVxlanStatus)
      : VxlanLibrarySm("VxlanControllerMacAddrSm"),
        acsd_(acsd),
        vxlanInfo_(vxlanInfo),
        vtiStatusDir_(vtiStatusDir),
        controllerStatusBaseDir_(controllerStatusBaseDir),
        kprStateBaseDir_(kprStateBaseDir),
        kprStateClientView_(kprStateClientView),
        vxlanHwStatusDir_(vxlanHwStatusDir),
        remoteMacInfoDir_(remoteMacInfoDir),
        mlagStatus_(mlagStatus),
        mlagVxlanStatus_(mlagVxlanStatus) {}
  // The factory: a new machine with its notification active.
  static Qor::Ptr<VxlanControllerMacAddrSm> VxlanControllerMacAddrSmIs(
      const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
      const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir, const Qor::Ptr<const Qor::Dir>& controllerStatusBaseDir,
      const Qor::Ptr<const Qor::Dir>& kprStateBaseDir,
      const Qor::Ptr<VxlanController::KprStateClientViewV2>& kprStateClientView,
      const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir, const Qor::Ptr<RemoteMacInfoDir>& remoteMacInfoDir,
      const Qor::Ptr<const Mlag::Status>& mlagStatus, const Qor::Ptr<const Mlag::VxlanStatus>& mlagVxlanStatus) {
    Qor::Ptr<VxlanControllerMacAddrSm> sm = Qor::makePtr<VxlanControllerMacAddrSm>(
        acsd, vxlanInfo, vtiStatusDir, controllerStatusBaseDir, kprStateBaseDir, kprStateClientView, vxlanHwStatusDir,
        remoteMacInfoDir, mlagStatus, mlagVxlanStatus);
    sm->hasNotificationActiveIs(true);
    return sm;
  }
  ~VxlanControllerMacAddrSm() override { traceReleased("VxlanControllerMacAddrSm"); }
  const char* fwkType() const override { return "Ixo::VXLAN::VxlanControllerMacAddrSm"; }

  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return acsd_; }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return vxlanInfo_; }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return vtiStatusDir_; }
  const Qor::Ptr<const Qor::Dir>& controllerStatusBaseDir() const { return controllerStatusBaseDir_; }
  const Qor::Ptr<const Qor::Dir>& kprStateBaseDir() const { return kprStateBaseDir_; }
  const Qor::Ptr<VxlanController::KprStateClientViewV2>& kprStateClientView() const { return kprStateClientView_; }
  const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir() const { return vxlanHwStatusDir_; }
  const Qor::Ptr<RemoteMacInfoDir>& remoteMacInfoDir() const { return remoteMacInfoDir_; }
  const Qor::Ptr<const Mlag::Status>& mlagStatus() const { return mlagStatus_; }
  const Qor::Ptr<const Mlag::VxlanStatus>& mlagVxlanStatus() const { return mlagVxlanStatus_; }

  // The inputs, in the factory's order, for comparing with another set.
  auto inputs() const {
    return std::tuple(acsd_.get(), vxlanInfo_.get(), vtiStatusDir_.get(), controllerStatusBaseDir_.get(),
                      kprStateBaseDir_.get(), kprStateClientView_.get(), vxlanHwStatusDir_.get(),
                      remoteMacInfoDir_.get(), mlagStatus_.get(), mlagVxlanStatus_.get());
  }

 private:
  Qor::Ptr<Ixo::IxoCommonSmData> acsd_;
  Qor::Ptr<IxoVxlanInfo> vxlanInfo_;
  Qor::Ptr<Vxlan::VtiStatusDir> vtiStatusDir_;
  Qor::Ptr<const Qor::Dir> controllerStatusBaseDir_;
  Qor::Ptr<const Qor::Dir> kprStateBaseDir_;
  Qor::Ptr<VxlanController::KprStateClientViewV2> kprStateClientView_;
  Qor::Ptr<Vxlan::VxlanHwStatusDir> vxlanHwStatusDir_;
  Qor::Ptr<RemoteMacInfoDir> remoteMacInfoDir_;
  Qor::Ptr<const Mlag::Status> mlagStatus_;
  Qor::Ptr<const Mlag::VxlanStatus> mlagVxlanStatus_;
};

}  // namespace Ixo::VXLAN
