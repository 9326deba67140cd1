// The VXLAN MAC machine: remote MACs of the VXLAN tunnels.
// Stand-in: made by VxlanMacAddrSmIs, holds its inputs and programs nothing.
#pragma once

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

// Fifteen inputs, indexed 0 to 14 in the order of this list, which is also the parameter order of
// the factory. When the list changes, the getters' indices must change with it. The const entries,
// at 9, 10 and 13, are state that this machine may only read.
class VxlanMacAddrSm final
    : public VxlanLibrarySm<VxlanMacAddrSm, Ixo::IxoCommonSmData, IxoVxlanInfo, Vxlan::VtiStatusDir, VtepConfigDir,
                            VtepStatusDir, Vxlan::VxlanConfigDir, Vxlan::VxlanStatusDir, Vxlan::VxlanHwStatusDir,
                            RemoteMacInfoDir, const Mlag::HostTable, const Mlag::Status, VtepGroupConfigDir,
                            VtepGroupStatusDir, const L2Rib::HostOutput, Ixo::SwTunnelGroupIdManager> {
 public:
  // Used by the base for the creation, initialization and release traces. The release trace runs
  // after this class's own part is destroyed, so the name cannot be a per-object member.
  static constexpr const char* kName = "VxlanMacAddrSm";
  using VxlanLibrarySm::VxlanLibrarySm;
  // Points at the inherited factory, so the result is a VxlanMacAddrSm with its notification
  // already active.
  static constexpr auto VxlanMacAddrSmIs = &VxlanLibrarySm::factory;
  const char* fwkType() const override { return "Ixo::VXLAN::VxlanMacAddrSm"; }

  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return input<0>(); }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return input<1>(); }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return input<2>(); }
  // The VTEP and VTEP-group directories come from one template but are separate types, so an index
  // that mixes them up is a type mismatch.
  const Qor::Ptr<VtepConfigDir>& vtepConfigDir() const { return input<3>(); }
  const Qor::Ptr<VtepStatusDir>& vtepStatusDir() const { return input<4>(); }
  const Qor::Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir() const { return input<5>(); }
  const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir() const { return input<6>(); }
  const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir() const { return input<7>(); }
  // The machine holds the directory, not its children, so a child replaced later is seen by
  // looking it up through here again.
  const Qor::Ptr<RemoteMacInfoDir>& remoteMacInfoDir() const { return input<8>(); }
  const Qor::Ptr<const Mlag::HostTable>& mlagHostTable() const { return input<9>(); }
  const Qor::Ptr<const Mlag::Status>& mlagStatus() const { return input<10>(); }
  const Qor::Ptr<VtepGroupConfigDir>& vtepGroupConfigDir() const { return input<11>(); }
  const Qor::Ptr<VtepGroupStatusDir>& vtepGroupStatusDir() const { return input<12>(); }
  const Qor::Ptr<const L2Rib::HostOutput>& l2RibOutput() const { return input<13>(); }
  const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager() const { return input<14>(); }
};

}  // namespace Ixo::VXLAN
