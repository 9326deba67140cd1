// The VXLAN controller MAC machine: remote MACs a VXLAN controller publishes.
// Stand-in: made by VxlanControllerMacAddrSmIs, holds its inputs and programs nothing.
#pragma once

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoVxlanInfo.h"
#include "platform/ixo/RemoteMacInfoDir.h"
#include "platform/ixo/VxlanLibrarySm.h"
#include "platform/qor/Dir.h"
#include "platform/state/Mlag.h"
#include "platform/state/Vxlan.h"

namespace Ixo::VXLAN {

// Ten inputs, indexed 0 to 9 in the order of this list. Inputs 3 and 4 are both const Qor::Dir, so
// the compiler accepts them in either order; callers must pass the controller status base first
// and the KPR state base second.
class VxlanControllerMacAddrSm final
    : public VxlanLibrarySm<VxlanControllerMacAddrSm, Ixo::IxoCommonSmData, IxoVxlanInfo, Vxlan::VtiStatusDir,
                            const Qor::Dir, const Qor::Dir, VxlanController::KprStateClientViewV2,
                            Vxlan::VxlanHwStatusDir, RemoteMacInfoDir, const Mlag::Status, const Mlag::VxlanStatus> {
 public:
  // Must be static, since the base still traces it while being destroyed.
  static constexpr const char* kName = "VxlanControllerMacAddrSm";
  using VxlanLibrarySm::VxlanLibrarySm;
  // Makes the machine and activates its notification in one call, taking the inputs in the order
  // listed above.
  static constexpr auto VxlanControllerMacAddrSmIs = &VxlanLibrarySm::factory;
  const char* fwkType() const override { return "Ixo::VXLAN::VxlanControllerMacAddrSm"; }

  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return input<0>(); }
  const Qor::Ptr<IxoVxlanInfo>& vxlanInfo() const { return input<1>(); }
  const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return input<2>(); }
  // Differs from kprStateBaseDir only by its index, as the types are identical.
  const Qor::Ptr<const Qor::Dir>& controllerStatusBaseDir() const { return input<3>(); }
  const Qor::Ptr<const Qor::Dir>& kprStateBaseDir() const { return input<4>(); }
  const Qor::Ptr<VxlanController::KprStateClientViewV2>& kprStateClientView() const { return input<5>(); }
  const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir() const { return input<6>(); }
  const Qor::Ptr<RemoteMacInfoDir>& remoteMacInfoDir() const { return input<7>(); }
  // The two MLAG inputs are held as const, so the machine can read them but not change them
  // through these pointers.
  const Qor::Ptr<const Mlag::Status>& mlagStatus() const { return input<8>(); }
  const Qor::Ptr<const Mlag::VxlanStatus>& mlagVxlanStatus() const { return input<9>(); }
};

}  // namespace Ixo::VXLAN
