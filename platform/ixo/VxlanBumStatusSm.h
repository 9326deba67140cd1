// The VXLAN BUM status machine: flooding of broadcast, unknown unicast and multicast traffic.
// Stand-in: made by VxlanBumStatusSmIs, holds its inputs and programs nothing.
#pragma once

#include <tuple>

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoVxlanInfo.h"
#include "platform/ixo/VxlanLibrarySm.h"
#include "platform/state/L2Rib.h"
#include "platform/state/Vxlan.h"

namespace Ixo::VXLAN {

class VxlanBumStatusSm final : public VxlanLibrarySm {
 public:
  VxlanBumStatusSm(const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
                   const Qor::Ptr<const L2Rib::FloodSetOutput>& l2RibFloodSet,
                   const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir,
                   const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir, const Qor::Ptr<Vxlan::BumStatus>& bumStatus)
      : VxlanLibrarySm("VxlanBumStatusSm"),
        acsd_(acsd),
        vxlanInfo_(vxlanInfo),
        l2RibFloodSet_(l2RibFloodSet),
        vtiStatusDir_(vtiStatusDir),
        vxlanStatusDir_(vxlanStatusDir),
        bumStatus_(bumStatus) {}
  // The factory: a new machine with its notification active.
  static Qor::Ptr<VxlanBumStatusSm> VxlanBumStatusSmIs(const Qor::Ptr<Ixo::IxoCommonSmData>& acsd,
                                                       const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
                                                       const Qor::Ptr<const L2Rib::FloodSetOutput>& l2RibFloodSet,
                                                       const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir,
                                                       const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir,
                                                       const Qor::Ptr<Vxlan::BumStatus>& bumStatus) {
    Qor::Ptr<VxlanBumStatusSm> sm =
        Qor::makePtr<VxlanBumStatusSm>(acsd, vxlanInfo, l2RibFloodSet, vtiStatusDir, vxlanStatusDir, bumStatus);
    sm->hasNotificationActiveIs(true);
    return sm;
  }
  ~VxlanBumStatusSm() override { traceReleased("VxlanBumStatusSm"); }
  const char* fwkType() const override { return "Ixo::VXLAN::VxlanBumStatusSm"; }

  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return acsd_; }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return vxlanInfo_; }
  const Qor::Ptr<const L2Rib::FloodSetOutput>& l2RibFloodSet() const { return l2RibFloodSet_; }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return vtiStatusDir_; }
  const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir() const { return vxlanStatusDir_; }
  const Qor::Ptr<Vxlan::BumStatus>& bumStatus() const { return bumStatus_; }

  // The inputs, in the factory's order, for comparing with another set.
  auto inputs() const {
    return std::tuple(acsd_.get(), vxlanInfo_.get(), l2RibFloodSet_.get(), vtiStatusDir_.get(), vxlanStatusDir_.get(),
                      bumStatus_.get());
  }

 private:
  Qor::Ptr<Ixo::IxoCommonSmData> acsd_;
  Qor::Ptr<IxoVxlanInfo> vxlanInfo_;
  Qor::Ptr<const L2Rib::FloodSetOutput> l2RibFloodSet_;
  Qor::Ptr<Vxlan::VtiStatusDir> vtiStatusDir_;
  Qor::Ptr<Vxlan::VxlanStatusDir> vxlanStatusDir_;
  Qor::Ptr<Vxlan::BumStatus> bumStatus_;
};

}  // namespace Ixo::VXLAN
