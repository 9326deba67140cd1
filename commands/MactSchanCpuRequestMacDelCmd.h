// Deletes one MAC table entry: the CPU request record of a delete (command 0).
#pragma once

#include "commands/MactSchanCpuRequestCmd.h"

namespace Hardware::VornMact {

// Has no state and no fill of its own: the constructor sets the kind and the inherited fill builds
// the record, whereas the add command overrides the fill.
class MactSchanCpuRequestMacDelCmd : public MactSchanCpuRequestCmd {
 public:
  MactSchanCpuRequestMacDelCmd(const SchanAccel::Fapmask& fapmaskIn,
                               const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, const Ovix::EthAddr& mac,
                               U32 vlanId, const Hardware::Vorn::DestinationId& destId);
  // Spells out the full class name as text, so a rename of the class or namespace has to change it
  // by hand.
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanCpuRequestMacDelCmd"; }
};

inline Qor::Ptr<MactSchanCpuRequestMacDelCmd> mactSchanCpuRequestMacDelCmdFactory(
    const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Ovix::EthAddr& mac, U32 vlanId, const Hardware::Vorn::DestinationId& destId) {
  return Qor::makePtr<MactSchanCpuRequestMacDelCmd>(fapmaskIn, vornStatus, mac, vlanId, destId);
}

}  // namespace Hardware::VornMact
