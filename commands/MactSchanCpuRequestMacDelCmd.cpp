/*
 * Makes a CPU request command a delete: the base class constructor gets the chips, MAC, VLAN and
 * destination, and the body then sets the kind to macDelete_.
 */
#include "commands/MactSchanCpuRequestMacDelCmd.h"

namespace Hardware::VornMact {

MactSchanCpuRequestMacDelCmd::MactSchanCpuRequestMacDelCmd(const SchanAccel::Fapmask& fapmaskIn,
                                                           const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                           const Ovix::EthAddr& mac, U32 vlanId,
                                                           const Hardware::Vorn::DestinationId& destId)
    : MactSchanCpuRequestCmd(fapmaskIn, vornStatus, mac, vlanId, destId) {
  cmdTypeIs(MactCmdType::macDelete_);
}

}  // namespace Hardware::VornMact
