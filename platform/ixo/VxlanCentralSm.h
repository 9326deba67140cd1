// The VXLAN central machine: the VXLAN hardware status of the tunnel interfaces.
// Stand-in: made by VxlanCentralSmIs, holds its inputs and programs nothing.
#pragma once

#include <tuple>

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoVxlanInfo.h"
#include "platform/ixo/VxlanLibrarySm.h"
#include "platform/state/Vxlan.h"

namespace Ixo::VXLAN {

class VxlanCentralSm final : public VxlanLibrarySm {
 public:
  VxlanCentralSm(const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
                 const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir,
                 const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir, const Qor::Ptr<Vxlan::BumStatus>& bumStatus,
                 const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir)
      : VxlanLibrarySm("VxlanCentralSm"),
        acsd_(acsd),
        vxlanInfo_(vxlanInfo),
        vtiStatusDir_(vtiStatusDir),
        vxlanHwStatusDir_(vxlanHwStatusDir),
        bumStatus_(bumStatus),
        vxlanStatusDir_(vxlanStatusDir) {}
  // The factory: a new machine with its notification active.
  static Qor::Ptr<VxlanCentralSm> VxlanCentralSmIs(const Qor::Ptr<Ixo::IxoCommonSmData>& acsd,
                                                   const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
                                                   const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir,
                                                   const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir,
                                                   const Qor::Ptr<Vxlan::BumStatus>& bumStatus,
                                                   const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir) {
    Qor::Ptr<VxlanCentralSm> sm =
        Qor::makePtr<VxlanCentralSm>(acsd, vxlanInfo, vtiStatusDir, vxlanHwStatusDir, bumStatus, vxlanStatusDir);
    sm->hasNotificationActiveIs(true);
    return sm;
  }
  ~VxlanCentralSm() override { traceReleased("VxlanCentralSm"); }
  const char* fwkType() const override { return "Ixo::VXLAN::VxlanCentralSm"; }

  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return acsd_; }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return vxlanInfo_; }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return vtiStatusDir_; }
  const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir() const { return vxlanHwStatusDir_; }
  const Qor::Ptr<Vxlan::BumStatus>& bumStatus() const { return bumStatus_; }
  const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir() const { return vxlanStatusDir_; }

  // The inputs, in the factory's order, for comparing with another set.
  auto inputs() const {
    return std::tuple(acsd_.get(), vxlanInfo_.get(), vtiStatusDir_.get(), vxlanHwStatusDir_.get(), bumStatus_.get(),
                      vxlanStatusDir_.get());
  }

 private:
  Qor::Ptr<Ixo::IxoCommonSmData> acsd_;
  Qor::Ptr<IxoVxlanInfo> vxlanInfo_;
  Qor::Ptr<Vxlan::VtiStatusDir> vtiStatusDir_;
  Qor::Ptr<Vxlan::VxlanHwStatusDir> vxlanHwStatusDir_;
  Qor::Ptr<Vxlan::BumStatus> bumStatus_;
  Qor::Ptr<Vxlan::VxlanStatusDir> vxlanStatusDir_;
};

}  // namespace Ixo::VXLAN
