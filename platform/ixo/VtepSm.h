// The VTEP machine: the remote VTEPs and tunnels, handed to the chip side through the VTEP helper.
// Stand-in: made by VtepSmIs, holds its inputs and programs nothing.
#pragma once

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

// The order of the template arguments is the contract: it fixes the parameter order of the
// constructor and the factory, and the index each getter uses, 0 for the common data up to 10 for
// the tunnel group id manager. Inserting an input in the middle shifts every later index.
class VtepSm final
    : public VxlanLibrarySm<VtepSm, Ixo::IxoCommonSmData, IxoVxlanInfo, Vxlan::VtiStatusDir, VtepConfigDir,
                            VtepStatusDir, Vxlan::VxlanHwStatusDir, VtepEvent, Ixo::IxoTunnelConfig,
                            Ixo::IxoTunnelStatus, IxoHelper::IxoHelperVtep, Ixo::SwTunnelGroupIdManager> {
 public:
  // The base class reads this for its traces, including in its destructor, when the derived part
  // is already gone; a static constant is still valid then.
  static constexpr const char* kName = "VtepSm";
  using VxlanLibrarySm::VxlanLibrarySm;
  // An alias for the base's static factory, which also turns notification on. A machine built
  // directly through the constructor does not get that step.
  static constexpr auto VtepSmIs = &VxlanLibrarySm::factory;
  const char* fwkType() const override { return "Ixo::VXLAN::VtepSm"; }

  // The getters return references into the base's tuple, so they last as long as the machine.
  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return input<0>(); }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return input<1>(); }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return input<2>(); }
  const Qor::Ptr<VtepConfigDir>& vtepConfigDir() const { return input<3>(); }
  const Qor::Ptr<VtepStatusDir>& vtepStatusDir() const { return input<4>(); }
  const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir() const { return input<5>(); }
  const Qor::Ptr<VtepEvent>& vtepEvent() const { return input<6>(); }
  const Qor::Ptr<Ixo::IxoTunnelConfig>& tunnelConfig() const { return input<7>(); }
  const Qor::Ptr<Ixo::IxoTunnelStatus>& tunnelStatus() const { return input<8>(); }
  const Qor::Ptr<IxoHelper::IxoHelperVtep>& vtepHelper() const { return input<9>(); }
  const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager() const { return input<10>(); }
};

}  // namespace Ixo::VXLAN
