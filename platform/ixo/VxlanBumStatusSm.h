// The VXLAN BUM status machine: flooding of broadcast, unknown unicast and multicast traffic.
// Stand-in: made by VxlanBumStatusSmIs, holds its inputs and programs nothing.
#pragma once

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoVxlanInfo.h"
#include "platform/ixo/VxlanLibrarySm.h"
#include "platform/state/L2Rib.h"
#include "platform/state/Vxlan.h"

namespace Ixo::VXLAN {

class VxlanBumStatusSm final
    : public VxlanLibrarySm<VxlanBumStatusSm, Ixo::IxoCommonSmData, IxoVxlanInfo, const L2Rib::FloodSetOutput,
                            Vxlan::VtiStatusDir, Vxlan::VxlanStatusDir, Vxlan::BumStatus> {
 public:
  static constexpr const char* kName = "VxlanBumStatusSm";
  using VxlanLibrarySm::VxlanLibrarySm;
  static constexpr auto VxlanBumStatusSmIs = &VxlanLibrarySm::factory;
  const char* fwkType() const override { return "Ixo::VXLAN::VxlanBumStatusSm"; }

  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return input<0>(); }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return input<1>(); }
  const Qor::Ptr<const L2Rib::FloodSetOutput>& l2RibFloodSet() const { return input<2>(); }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return input<3>(); }
  const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir() const { return input<4>(); }
  const Qor::Ptr<Vxlan::BumStatus>& bumStatus() const { return input<5>(); }
};

}  // namespace Ixo::VXLAN
