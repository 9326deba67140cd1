// The VXLAN MAC machine: remote MACs of the VXLAN tunnels.
// Stand-in: made by VxlanMacAddrSmIs, holds its inputs and programs nothing.
#pragma once

#include <tuple>

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoVxlanInfo.h"
#include "platform/ixo/RemoteMacInfoDir.h"
#include "platform/ixo/SwTunnelGroupIdManager.h"
#include "platform/ixo/VtepDirs.h"
#include "platform/ixo/VxlanLibrarySm.h"
#include "platform/state/L2Rib.h"
#include "platform/state/Mlag.h"
#include "platform/state/Vxlan.h"

namespace Ixo::VXLAN {

class VxlanMacAddrSm final : public VxlanLibrarySm {
 public:
  VxlanMacAddrSm(const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
                 const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir, const Qor::Ptr<VtepConfigDir>& vtepConfigDir,
                 const Qor::Ptr<VtepStatusDir>& vtepStatusDir, const Qor::Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir,
                 const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir,
                 const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir,
                 const Qor::Ptr<RemoteMacInfoDir>& remoteMacInfoDir,
                 const Qor::Ptr<const Mlag::HostTable>& mlagHostTable, const Qor::Ptr<const Mlag::Status>& mlagStatus,
                 const Qor::Ptr<VtepGroupConfigDir>& vtepGroupConfigDir,
                 const Qor::Ptr<VtepGroupStatusDir>& vtepGroupStatusDir,
                 const Qor::Ptr<const L2Rib::HostOutput>& l2RibOutput,
                 const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager)
      : VxlanLibrarySm("VxlanMacAddrSm"),
        acsd_(acsd),
        vxlanInfo_(vxlanInfo),
        vtiStatusDir_(vtiStatusDir),
        vtepConfigDir_(vtepConfigDir),
        vtepStatusDir_(vtepStatusDir),
        vxlanConfigDir_(vxlanConfigDir),
        vxlanStatusDir_(vxlanStatusDir),
        vxlanHwStatusDir_(vxlanHwStatusDir),
        remoteMacInfoDir_(remoteMacInfoDir),
        mlagHostTable_(mlagHostTable),
        mlagStatus_(mlagStatus),
        vtepGroupConfigDir_(vtepGroupConfigDir),
        vtepGroupStatusDir_(vtepGroupStatusDir),
        l2RibOutput_(l2RibOutput),
        swTunnelIdManager_(swTunnelIdManager) {}
  // The factory: a new machine with its notification active.
  static Qor::Ptr<VxlanMacAddrSm> VxlanMacAddrSmIs(
      const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
      const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir, const Qor::Ptr<VtepConfigDir>& vtepConfigDir,
      const Qor::Ptr<VtepStatusDir>& vtepStatusDir, const Qor::Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir,
      const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir, const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir,
      const Qor::Ptr<RemoteMacInfoDir>& remoteMacInfoDir, const Qor::Ptr<const Mlag::HostTable>& mlagHostTable,
      const Qor::Ptr<const Mlag::Status>& mlagStatus, const Qor::Ptr<VtepGroupConfigDir>& vtepGroupConfigDir,
      const Qor::Ptr<VtepGroupStatusDir>& vtepGroupStatusDir, const Qor::Ptr<const L2Rib::HostOutput>& l2RibOutput,
      const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager) {
    Qor::Ptr<VxlanMacAddrSm> sm =
        Qor::makePtr<VxlanMacAddrSm>(acsd, vxlanInfo, vtiStatusDir, vtepConfigDir, vtepStatusDir, vxlanConfigDir,
                                     vxlanStatusDir, vxlanHwStatusDir, remoteMacInfoDir, mlagHostTable, mlagStatus,
                                     vtepGroupConfigDir, vtepGroupStatusDir, l2RibOutput, swTunnelIdManager);
    sm->hasNotificationActiveIs(true);
    return sm;
  }
  ~VxlanMacAddrSm() override { traceReleased("VxlanMacAddrSm"); }
  const char* fwkType() const override { return "Ixo::VXLAN::VxlanMacAddrSm"; }

  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return acsd_; }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return vxlanInfo_; }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return vtiStatusDir_; }
  const Qor::Ptr<VtepConfigDir>& vtepConfigDir() const { return vtepConfigDir_; }
  const Qor::Ptr<VtepStatusDir>& vtepStatusDir() const { return vtepStatusDir_; }
  const Qor::Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir() const { return vxlanConfigDir_; }
  const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir() const { return vxlanStatusDir_; }
  const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir() const { return vxlanHwStatusDir_; }
  const Qor::Ptr<RemoteMacInfoDir>& remoteMacInfoDir() const { return remoteMacInfoDir_; }
  const Qor::Ptr<const Mlag::HostTable>& mlagHostTable() const { return mlagHostTable_; }
  const Qor::Ptr<const Mlag::Status>& mlagStatus() const { return mlagStatus_; }
  const Qor::Ptr<VtepGroupConfigDir>& vtepGroupConfigDir() const { return vtepGroupConfigDir_; }
  const Qor::Ptr<VtepGroupStatusDir>& vtepGroupStatusDir() const { return vtepGroupStatusDir_; }
  const Qor::Ptr<const L2Rib::HostOutput>& l2RibOutput() const { return l2RibOutput_; }
  const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager() const { return swTunnelIdManager_; }

  // The inputs, in the factory's order, for comparing with another set.
  auto inputs() const {
    return std::tuple(acsd_.get(), vxlanInfo_.get(), vtiStatusDir_.get(), vtepConfigDir_.get(), vtepStatusDir_.get(),
                      vxlanConfigDir_.get(), vxlanStatusDir_.get(), vxlanHwStatusDir_.get(), remoteMacInfoDir_.get(),
                      mlagHostTable_.get(), mlagStatus_.get(), vtepGroupConfigDir_.get(), vtepGroupStatusDir_.get(),
                      l2RibOutput_.get(), swTunnelIdManager_.get());
  }

 private:
  Qor::Ptr<Ixo::IxoCommonSmData> acsd_;
  Qor::Ptr<IxoVxlanInfo> vxlanInfo_;
  Qor::Ptr<Vxlan::VtiStatusDir> vtiStatusDir_;
  Qor::Ptr<VtepConfigDir> vtepConfigDir_;
  Qor::Ptr<VtepStatusDir> vtepStatusDir_;
  Qor::Ptr<Vxlan::VxlanConfigDir> vxlanConfigDir_;
  Qor::Ptr<Vxlan::VxlanStatusDir> vxlanStatusDir_;
  Qor::Ptr<Vxlan::VxlanHwStatusDir> vxlanHwStatusDir_;
  Qor::Ptr<RemoteMacInfoDir> remoteMacInfoDir_;
  Qor::Ptr<const Mlag::HostTable> mlagHostTable_;
  Qor::Ptr<const Mlag::Status> mlagStatus_;
  Qor::Ptr<VtepGroupConfigDir> vtepGroupConfigDir_;
  Qor::Ptr<VtepGroupStatusDir> vtepGroupStatusDir_;
  Qor::Ptr<const L2Rib::HostOutput> l2RibOutput_;
  Qor::Ptr<Ixo::SwTunnelGroupIdManager> swTunnelIdManager_;
};

}  // namespace Ixo::VXLAN
