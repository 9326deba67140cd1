// The VTEP machine: the remote VTEPs and tunnels, handed to the chip side through the VTEP helper.
// Stand-in: made by VtepSmIs, holds its inputs and programs nothing.
#pragma once

#include <tuple>

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoHelperVtep.h"
#include "platform/ixo/IxoTunnel.h"
#include "platform/ixo/IxoVniInfo.h"
#include "platform/ixo/IxoVxlanInfo.h"
#include "platform/ixo/SwTunnelGroupIdManager.h"
#include "platform/ixo/VtepDirs.h"
#include "platform/ixo/VxlanLibrarySm.h"
#include "platform/state/Vxlan.h"

namespace Ixo::VXLAN {

class VtepSm final : public VxlanLibrarySm {
 public:
  VtepSm(const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
         const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir, const Qor::Ptr<VtepConfigDir>& vtepConfigDir,
         const Qor::Ptr<VtepStatusDir>& vtepStatusDir, const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir,
         const Qor::Ptr<VtepEvent>& vtepEvent, const Qor::Ptr<Ixo::IxoTunnelConfig>& tunnelConfig,
         const Qor::Ptr<Ixo::IxoTunnelStatus>& tunnelStatus, const Qor::Ptr<IxoHelper::IxoHelperVtep>& vtepHelper,
         const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager)
      : VxlanLibrarySm("VtepSm"),
        acsd_(acsd),
        vxlanInfo_(vxlanInfo),
        vtiStatusDir_(vtiStatusDir),
        vtepConfigDir_(vtepConfigDir),
        vtepStatusDir_(vtepStatusDir),
        vxlanHwStatusDir_(vxlanHwStatusDir),
        vtepEvent_(vtepEvent),
        tunnelConfig_(tunnelConfig),
        tunnelStatus_(tunnelStatus),
        vtepHelper_(vtepHelper),
        swTunnelIdManager_(swTunnelIdManager) {}
  // The factory: a new machine with its notification active.
  static Qor::Ptr<VtepSm> VtepSmIs(
      const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
      const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir, const Qor::Ptr<VtepConfigDir>& vtepConfigDir,
      const Qor::Ptr<VtepStatusDir>& vtepStatusDir, const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir,
      const Qor::Ptr<VtepEvent>& vtepEvent, const Qor::Ptr<Ixo::IxoTunnelConfig>& tunnelConfig,
      const Qor::Ptr<Ixo::IxoTunnelStatus>& tunnelStatus, const Qor::Ptr<IxoHelper::IxoHelperVtep>& vtepHelper,
      const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager) {
    Qor::Ptr<VtepSm> sm =
        Qor::makePtr<VtepSm>(acsd, vxlanInfo, vtiStatusDir, vtepConfigDir, vtepStatusDir, vxlanHwStatusDir, vtepEvent,
                             tunnelConfig, tunnelStatus, vtepHelper, swTunnelIdManager);
    sm->hasNotificationActiveIs(true);
    return sm;
  }
  ~VtepSm() override { traceReleased("VtepSm"); }
  const char* fwkType() const override { return "Ixo::VXLAN::VtepSm"; }

  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return acsd_; }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return vxlanInfo_; }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return vtiStatusDir_; }
  const Qor::Ptr<VtepConfigDir>& vtepConfigDir() const { return vtepConfigDir_; }
  const Qor::Ptr<VtepStatusDir>& vtepStatusDir() const { return vtepStatusDir_; }
  const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir() const { return vxlanHwStatusDir_; }
  const Qor::Ptr<VtepEvent>& vtepEvent() const { return vtepEvent_; }
  const Qor::Ptr<Ixo::IxoTunnelConfig>& tunnelConfig() const { return tunnelConfig_; }
  const Qor::Ptr<Ixo::IxoTunnelStatus>& tunnelStatus() const { return tunnelStatus_; }
  const Qor::Ptr<IxoHelper::IxoHelperVtep>& vtepHelper() const { return vtepHelper_; }
  const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager() const { return swTunnelIdManager_; }

  // The inputs, in the factory's order, for comparing with another set.
  auto inputs() const {
    return std::tuple(acsd_.get(), vxlanInfo_.get(), vtiStatusDir_.get(), vtepConfigDir_.get(), vtepStatusDir_.get(),
                      vxlanHwStatusDir_.get(), vtepEvent_.get(), tunnelConfig_.get(), tunnelStatus_.get(),
                      vtepHelper_.get(), swTunnelIdManager_.get());
  }

 private:
  Qor::Ptr<Ixo::IxoCommonSmData> acsd_;
  Qor::Ptr<IxoVxlanInfo> vxlanInfo_;
  Qor::Ptr<Vxlan::VtiStatusDir> vtiStatusDir_;
  Qor::Ptr<VtepConfigDir> vtepConfigDir_;
  Qor::Ptr<VtepStatusDir> vtepStatusDir_;
  Qor::Ptr<Vxlan::VxlanHwStatusDir> vxlanHwStatusDir_;
  Qor::Ptr<VtepEvent> vtepEvent_;
  Qor::Ptr<Ixo::IxoTunnelConfig> tunnelConfig_;
  Qor::Ptr<Ixo::IxoTunnelStatus> tunnelStatus_;
  Qor::Ptr<IxoHelper::IxoHelperVtep> vtepHelper_;
  Qor::Ptr<Ixo::SwTunnelGroupIdManager> swTunnelIdManager_;
};

}  // namespace Ixo::VXLAN
