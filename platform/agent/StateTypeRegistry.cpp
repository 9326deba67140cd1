// The state database's types: every type an agent may name in a mount, registered by type
// name so that a mount can make the entity it names.
#include <array>

#include "platform/agent/AgentCommandRequestStatus.h"
#include "platform/agent/AgentHost.h"
#include "platform/ixo/IxoTunnel.h"
#include "platform/qor/Dir.h"
#include "platform/qor/TypeRegistry.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/state/Bfd.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/BridgingStatus.h"
#include "platform/state/FastServerFailover.h"
#include "platform/state/HardwareVorn.h"
#include "platform/state/HostTableFlushRequestDir.h"
#include "platform/state/Interface.h"
#include "platform/state/L2Rib.h"
#include "platform/state/L2RibSourceDirEntry.h"
#include "platform/state/Mlag.h"
#include "platform/state/RemoteMacTable.h"
#include "platform/state/Routing.h"
#include "platform/state/Stage.h"
#include "platform/state/VornInterruptStatus.h"
#include "platform/state/VornMactState.h"
#include "platform/state/Vxlan.h"
#include "platform/state/Zup.h"
#include "platform/vorn/Status.h"

namespace AgentBase {
namespace {

using Factory = Qor::Ptr<Qor::PtrInterface> (*)(const Qor::Name&);

// One maker per state type T. The signature is the same whatever T is, so the address of each
// instantiation fits Factory and one table can hold them all. T needs a constructor that accepts
// just the name and must convert to Qor::PtrInterface; a type that lacks either stops the build at
// its row.
template <class T>
Qor::Ptr<Qor::PtrInterface> make(const Qor::Name& name) {
  // makePtr<T> gives a pointer to T, and the conversion to the base pointer gives the one return
  // type that Factory allows. Code that needs the concrete type has to cast back, the way
  // AgentHost::agentIs gets a CAgent.
  return Qor::Ptr<Qor::PtrInterface>(Qor::makePtr<T>(name));
}

// Pairs a type name with its maker. The compiler does not compare the two: a row whose name and
// template argument differ would still build and make an entity of another type under that name,
// so change both together.
struct StateTypeRow {
  // Points at a string literal, which lives as long as the code that holds it, so the row owns
  // nothing.
  const char* typeName;
  // A plain function pointer keeps the row a literal type, which the constexpr table requires.
  Factory factory;
};

// The element type and the length are deduced from the rows, so a new type takes one row and the
// include that declares it, with no count to update. Being constexpr, the table is ready before
// any dynamic initialization runs. Row order does not matter while the names differ; of two rows
// with the same name, the first would be registered and the second skipped.
constexpr std::array kStateTypes{
    StateTypeRow{"Qor::Dir", &make<Qor::Dir>},
    StateTypeRow{"Bridging::Config", &make<Bridging::Config>},
    StateTypeRow{"Bridging::Status", &make<Bridging::Status>},
    StateTypeRow{"Bridging::HostTableFlushRequestDir", &make<Bridging::HostTableFlushRequestDir>},
    StateTypeRow{"Bridging::RemoteMacTable", &make<Bridging::RemoteMacTable>},
    StateTypeRow{"Interface::AllEthPhyIntfConfigDir", &make<Interface::AllEthPhyIntfConfigDir>},
    StateTypeRow{"Interface::AllEthPhyIntfStatusDir", &make<Interface::AllEthPhyIntfStatusDir>},
    StateTypeRow{"Interface::EthLagIntfStatusDir", &make<Interface::EthLagIntfStatusDir>},
    StateTypeRow{"Interface::EthIntfStatusDir", &make<Interface::EthIntfStatusDir>},
    StateTypeRow{"Interface::VlanIntfStatusDir", &make<Interface::VlanIntfStatusDir>},
    StateTypeRow{"Interface::AllIntfStatusDir", &make<Interface::AllIntfStatusDir>},
    StateTypeRow{"Interface::AllIntfStatusLocalDir", &make<Interface::AllIntfStatusLocalDir>},
    StateTypeRow{"Interface::VlanIntfConfigDir", &make<Interface::VlanIntfConfigDir>},
    StateTypeRow{"Mlag::HostTable", &make<Mlag::HostTable>},
    StateTypeRow{"Mlag::Status", &make<Mlag::Status>},
    StateTypeRow{"Mlag::VxlanStatus", &make<Mlag::VxlanStatus>},
    StateTypeRow{"Hardware::VornMact::HostFlushRequestDir", &make<Hardware::VornMact::HostFlushRequestDir>},
    StateTypeRow{"Hardware::VornMact::HostFlushReportDir", &make<Hardware::VornMact::HostFlushReportDir>},
    StateTypeRow{"Hardware::VornMact::DataPlaneRemoteMacLearningConfig",
                 &make<Hardware::VornMact::DataPlaneRemoteMacLearningConfig>},
    StateTypeRow{"Hardware::VornMact::DataPlaneRemoteMacLearningStatus",
                 &make<Hardware::VornMact::DataPlaneRemoteMacLearningStatus>},
    StateTypeRow{"Hardware::PciDeviceStatusDir", &make<Hardware::PciDeviceStatusDir>},
    StateTypeRow{"Hardware::Vorn::CliConfig", &make<Hardware::Vorn::CliConfig>},
    StateTypeRow{"Hardware::Vorn::Status", &make<Hardware::Vorn::Status>},
    StateTypeRow{"Hardware::Vorn::VlanToVniMapConfig", &make<Hardware::Vorn::VlanToVniMapConfig>},
    StateTypeRow{"Hardware::Vorn::VlanToVniMapStatus", &make<Hardware::Vorn::VlanToVniMapStatus>},
    StateTypeRow{"Hardware::Vorn::RouterMacDir", &make<Hardware::Vorn::RouterMacDir>},
    StateTypeRow{"Hardware::Vorn::Feature::MacLearning", &make<Hardware::Vorn::Feature::MacLearning>},
    StateTypeRow{"Routing::RoutingInfo", &make<Routing::RoutingInfo>},
    StateTypeRow{"Routing6::RoutingInfo", &make<Routing6::RoutingInfo>},
    StateTypeRow{"Ip::Status", &make<Ip::Status>},
    StateTypeRow{"Ip6::Status", &make<Ip6::Status>},
    StateTypeRow{"Routing::Fhrp::VirtualRouterMacStatus", &make<Routing::Fhrp::VirtualRouterMacStatus>},
    StateTypeRow{"Agent::AgentCommandRequestStatus", &make<Agent::AgentCommandRequestStatus>},
    StateTypeRow{"SchanAccel::CoprocessorStatus", &make<SchanAccel::CoprocessorStatus>},
    StateTypeRow{"Vxlan::VxlanConfigDir", &make<Vxlan::VxlanConfigDir>},
    StateTypeRow{"Vxlan::VtiStatusDir", &make<Vxlan::VtiStatusDir>},
    StateTypeRow{"Vxlan::VxlanHwStatusDir", &make<Vxlan::VxlanHwStatusDir>},
    StateTypeRow{"Vxlan::VxlanStatusDir", &make<Vxlan::VxlanStatusDir>},
    StateTypeRow{"VxlanController::KprStateClientViewV2", &make<VxlanController::KprStateClientViewV2>},
    StateTypeRow{"Ixo::IxoTunnelConfigDir", &make<Ixo::IxoTunnelConfigDir>},
    StateTypeRow{"Ixo::IxoTunnelStatusDir", &make<Ixo::IxoTunnelStatusDir>},
    StateTypeRow{"Vorn::Interrupts::VornInterruptStatus", &make<Vorn::Interrupts::VornInterruptStatus>},
    StateTypeRow{"Bfd::StatusPeer", &make<Bfd::StatusPeer>},
    StateTypeRow{"Bfd::AppStatus", &make<Bfd::AppStatus>},
    StateTypeRow{"FastServerFailover::Status", &make<FastServerFailover::Status>},
    StateTypeRow{"Stage::AgentConfig", &make<Stage::AgentConfig>},
    StateTypeRow{"Zup::ZupStatus", &make<Zup::ZupStatus>},
    StateTypeRow{"L2Rib::FloodSetOutput", &make<L2Rib::FloodSetOutput>},
    StateTypeRow{"L2Rib::SourceDirEntry", &make<L2Rib::SourceDirEntry>},
};

}  // namespace

// The AgentHost constructor calls this, so a process that makes several hosts runs it several
// times; a later pass finds the names taken and changes nothing.
void stateTypesRegister() {
  for (const StateTypeRow& row : kStateTypes) {
    // A factory that was registered earlier under the same name wins over the row here. For
    // example, if "Mlag::Status" is already known, its row is skipped and the loop goes on to
    // "Mlag::VxlanStatus".
    if (!Qor::hasTypeFactory(row.typeName)) Qor::typeFactoryIs(row.typeName, row.factory);
  }
}

}  // namespace AgentBase
