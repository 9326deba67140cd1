// What the agent mounts, in order: the 53 rows of its own plan, with the LAG mounter's mounts
// added right after row kLagMounterAfterRow. No row depends on a condition.
#pragma once

#include <array>
#include <string>

#include "platform/qor/Types.h"

namespace Hardware::VornMact {

enum class MountPathForm : U8 {
  plain,       // the path as written
  cellPrefix,  // the agent's cell path immediately followed by the text (which starts with "/")
  cellIdFormat,  // the text with "%d" replaced by the cell id in decimal
};

struct MountRow {
  const char* path;
  const char* typeName;
  const char* mode;
  MountPathForm form;
};

inline constexpr std::size_t kMountRows = 53;
// The LAG mounter adds its mounts between this row and the next (rows count from 1).
inline constexpr std::size_t kLagMounterAfterRow = 44;

// Rows in mount order; row n of the plan is kMountPlan[n - 1].
namespace mountplan {
using enum MountPathForm;
inline constexpr std::array<MountRow, kMountRows> kMountPlan{{
    {"bridging/config", "Bridging::Config", "r", plain},
    {"bridging/status", "Bridging::Status", "w", plain},
    {"bridging/flush", "Bridging::HostTableFlushRequestDir", "w", plain},
    {"interface/config/eth/phy/slice", "Qor::Dir", "ri", plain},
    {"interface/config/eth/phy/all", "Interface::AllEthPhyIntfConfigDir", "r", plain},
    {"interface/status/eth/phy/slice", "Qor::Dir", "ri", plain},
    {"interface/status/eth/phy/all", "Interface::AllEthPhyIntfStatusDir", "r", plain},
    {"mlag/hostTable", "Mlag::HostTable", "r", plain},
    {"mlag/status", "Mlag::Status", "r", plain},
    {"interface/status/eth/lag", "Interface::EthLagIntfStatusDir", "r", plain},
    {"interface/status/eth/intf", "Interface::EthIntfStatusDir", "r", plain},
    {"interface/status/eth/vlan", "Interface::VlanIntfStatusDir", "r", plain},
    {"hardware/vorn/mact/hostFlushRequest", "Hardware::VornMact::HostFlushRequestDir", "r", plain},
    {"hardware/vorn/mact/hostFlushReport", "Hardware::VornMact::HostFlushReportDir", "w", plain},
    {"hardware/vorn/routerMacDir", "Qor::Dir", "ri", plain},
    {"/hardware/schanAccel/coprocessor/vornaccel", "SchanAccel::CoprocessorStatus", "r", cellPrefix},
    {"cell/%d/hardware/pciDeviceStatusDir", "Hardware::PciDeviceStatusDir", "r", cellIdFormat},
    {"hardware/vorn/system/config/cli", "Hardware::Vorn::CliConfig", "r", plain},
    {"hardware/vorn/system/status/vorn", "Hardware::Vorn::Status", "r", plain},
    {"routing/routingInfo/status", "Routing::RoutingInfo", "r", plain},
    {"routing6/routingInfo/status", "Routing6::RoutingInfo", "r", plain},
    {"ip/status", "Ip::Status", "r", plain},
    {"ip6/status", "Ip6::Status", "r", plain},
    {"routing/fhrp/vrMacStatus", "Routing::Fhrp::VirtualRouterMacStatus", "r", plain},
    {"interface/status/all", "Interface::AllIntfStatusDir", "r", plain},
    {"/interface/status/local", "Interface::AllIntfStatusLocalDir", "r", cellPrefix},
    {"interface/config/eth/vlan", "Interface::VlanIntfConfigDir", "r", plain},
    {"/agent/commandRequest/config/VornMact", "Qor::Dir", "ri", cellPrefix},
    {"/agent/commandRequest/status/VornMact", "Agent::AgentCommandRequestStatus", "fw", cellPrefix},
    {"vxlan/config", "Vxlan::VxlanConfigDir", "r", plain},
    {"interface/status/eth/vxlan", "Vxlan::VtiStatusDir", "r", plain},
    {"vxlan/hardware/status", "Vxlan::VxlanHwStatusDir", "w", plain},
    {"vxlan/status", "Vxlan::VxlanStatusDir", "r", plain},
    {"vxlan/input/macaddr/IpRib", "Bridging::RemoteMacTable", "rc", plain},
    {"hardware/ixo/tunnel/config", "Ixo::IxoTunnelConfigDir", "w", plain},
    {"hardware/ixo/tunnel/status", "Ixo::IxoTunnelStatusDir", "r", plain},
    {"hardware/vorn/tunnel/vxlan/vni/config", "Hardware::Vorn::VlanToVniMapConfig", "w", plain},
    {"hardware/vorn/tunnel/vxlan/vni/status", "Hardware::Vorn::VlanToVniMapStatus", "r", plain},
    {"hardware/vorn/tunnel/vxlan/rmacLearningConfig", "Hardware::VornMact::DataPlaneRemoteMacLearningConfig", "wc",
     plain},
    {"hardware/vorn/tunnel/vxlan/rmacLearningVornAclStatus", "Hardware::VornMact::DataPlaneRemoteMacLearningStatus",
     "r", plain},
    {"hardware/vorn/tunnel/vxlan/rmacLearningVornL3Status", "Hardware::VornMact::DataPlaneRemoteMacLearningStatus",
     "r", plain},
    {"vxlancontroller/version2/vni", "Qor::Dir", "ri", plain},
    {"hardware/vorn/interrupt/fap", "Vorn::Interrupts::VornInterruptStatus", "ri", plain},
    {"bfd/status/peer", "Bfd::StatusPeer", "r", plain},
    {"hardware/vorn/feature/config/maclearning", "Hardware::Vorn::Feature::MacLearning", "w", plain},
    {"vxlancontroller/version2/kprState", "Qor::Dir", "ri", plain},
    {"vxlan/version2/kprStateClientView", "VxlanController::KprStateClientViewV2", "w", plain},
    {"mlag/vxlan/status", "Mlag::VxlanStatus", "r", plain},
    {"fastserverfailover/status", "FastServerFailover::Status", "r", plain},
    {"/stage/switchover/config/inputDir/MactAgent", "Stage::AgentConfig", "wcf", cellPrefix},
    {"zup/hardware/status", "Zup::ZupStatus", "r", plain},
    {"bridging/l2Rib/inputDir", "Qor::Dir", "w", plain},
    {"bridging/l2Rib/floodOutput", "L2Rib::FloodSetOutput", "r", plain},
}};
}  // namespace mountplan
using mountplan::kMountPlan;

// The path a row mounts for an agent with this cell path and cell id.
std::string mountPath(const MountRow& row, const std::string& cellPath, U16 cellId);

}  // namespace Hardware::VornMact
