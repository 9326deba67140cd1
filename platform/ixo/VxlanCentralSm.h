// The VXLAN central machine: the VXLAN hardware status of the tunnel interfaces.
// Stand-in: made by VxlanCentralSmIs, holds its inputs and programs nothing.
#pragma once

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoVxlanInfo.h"
#include "platform/ixo/VxlanLibrarySm.h"
#include "platform/state/Vxlan.h"

namespace Ixo::VXLAN {

class VxlanCentralSm final
    : public VxlanLibrarySm<VxlanCentralSm, Ixo::IxoCommonSmData, IxoVxlanInfo, Vxlan::VtiStatusDir,
                            Vxlan::VxlanHwStatusDir, Vxlan::BumStatus, Vxlan::VxlanStatusDir> {
 public:
  static constexpr const char* kName = "VxlanCentralSm";
  using VxlanLibrarySm::VxlanLibrarySm;
  static constexpr auto VxlanCentralSmIs = &VxlanLibrarySm::factory;
  const char* fwkType() const override { return "Ixo::VXLAN::VxlanCentralSm"; }

  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return input<0>(); }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return input<1>(); }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return input<2>(); }
  const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir() const { return input<3>(); }
  const Qor::Ptr<Vxlan::BumStatus>& bumStatus() const { return input<4>(); }
  const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir() const { return input<5>(); }
};

}  // namespace Ixo::VXLAN
