// The VNI machine: the VLAN-to-VNI mappings, handed to the chip side through the VNI helper.
// Stand-in: made by VniSmIs, holds its inputs and programs nothing.
#pragma once

#include <tuple>

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoHelperVni.h"
#include "platform/ixo/IxoVniInfo.h"
#include "platform/ixo/IxoVxlanInfo.h"
#include "platform/ixo/VxlanLibrarySm.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/Vxlan.h"

namespace Ixo::VXLAN {

class VniSm final : public VxlanLibrarySm {
 public:
  VniSm(const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
        const Qor::Ptr<IxoVniInfo>& vniInfo, const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir,
        const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir,
        const Qor::Ptr<const Bridging::Config>& bridgingConfig, const Qor::Ptr<IxoHelper::IxoHelperVni>& vniHelper)
      : VxlanLibrarySm("VniSm"),
        acsd_(acsd),
        vxlanInfo_(vxlanInfo),
        vniInfo_(vniInfo),
        vtiStatusDir_(vtiStatusDir),
        vxlanHwStatusDir_(vxlanHwStatusDir),
        bridgingConfig_(bridgingConfig),
        vniHelper_(vniHelper) {}
  // The factory: a new machine with its notification active.
  static Qor::Ptr<VniSm> VniSmIs(const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<IxoVxlanInfo>& vxlanInfo,
                                 const Qor::Ptr<IxoVniInfo>& vniInfo, const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir,
                                 const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir,
                                 const Qor::Ptr<const Bridging::Config>& bridgingConfig,
                                 const Qor::Ptr<IxoHelper::IxoHelperVni>& vniHelper) {
    Qor::Ptr<VniSm> sm =
        Qor::makePtr<VniSm>(acsd, vxlanInfo, vniInfo, vtiStatusDir, vxlanHwStatusDir, bridgingConfig, vniHelper);
    sm->hasNotificationActiveIs(true);
    return sm;
  }
  ~VniSm() override { traceReleased("VniSm"); }
  const char* fwkType() const override { return "Ixo::VXLAN::VniSm"; }

  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return acsd_; }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return vxlanInfo_; }
  const Qor::Ptr<IxoVniInfo>& vniInfo() const { return vniInfo_; }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return vtiStatusDir_; }
  const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir() const { return vxlanHwStatusDir_; }
  const Qor::Ptr<const Bridging::Config>& bridgingConfig() const { return bridgingConfig_; }
  const Qor::Ptr<IxoHelper::IxoHelperVni>& vniHelper() const { return vniHelper_; }

  // The inputs, in the factory's order, for comparing with another set.
  auto inputs() const {
    return std::tuple(acsd_.get(), vxlanInfo_.get(), vniInfo_.get(), vtiStatusDir_.get(), vxlanHwStatusDir_.get(),
                      bridgingConfig_.get(), vniHelper_.get());
  }

 private:
  Qor::Ptr<Ixo::IxoCommonSmData> acsd_;
  Qor::Ptr<IxoVxlanInfo> vxlanInfo_;
  Qor::Ptr<IxoVniInfo> vniInfo_;
  Qor::Ptr<Vxlan::VtiStatusDir> vtiStatusDir_;
  Qor::Ptr<Vxlan::VxlanHwStatusDir> vxlanHwStatusDir_;
  Qor::Ptr<const Bridging::Config> bridgingConfig_;
  Qor::Ptr<IxoHelper::IxoHelperVni> vniHelper_;
};

}  // namespace Ixo::VXLAN
