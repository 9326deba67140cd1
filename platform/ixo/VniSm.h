// The VNI machine: the VLAN-to-VNI mappings, handed to the chip side through the VNI helper.
// Stand-in: made by VniSmIs, holds its inputs and programs nothing.
#pragma once

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoHelperVni.h"
#include "platform/ixo/IxoVniInfo.h"
#include "platform/ixo/IxoVxlanInfo.h"
#include "platform/ixo/VxlanLibrarySm.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/Vxlan.h"

namespace Ixo::VXLAN {

class VniSm final : public VxlanLibrarySm<VniSm, Ixo::IxoCommonSmData, IxoVxlanInfo, IxoVniInfo, Vxlan::VtiStatusDir,
                                          Vxlan::VxlanHwStatusDir, const Bridging::Config, IxoHelper::IxoHelperVni> {
 public:
  static constexpr const char* kName = "VniSm";
  using VxlanLibrarySm::VxlanLibrarySm;
  static constexpr auto VniSmIs = &VxlanLibrarySm::factory;
  const char* fwkType() const override { return "Ixo::VXLAN::VniSm"; }

  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return input<0>(); }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return input<1>(); }
  const Qor::Ptr<IxoVniInfo>& vniInfo() const { return input<2>(); }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return input<3>(); }
  const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir() const { return input<4>(); }
  const Qor::Ptr<const Bridging::Config>& bridgingConfig() const { return input<5>(); }
  const Qor::Ptr<IxoHelper::IxoHelperVni>& vniHelper() const { return input<6>(); }
};

}  // namespace Ixo::VXLAN
