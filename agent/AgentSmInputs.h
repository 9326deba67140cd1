// The 52 counted inputs of the agent state machine, in its constructor's order (the 53rd, the
// agent object, is a plain pointer passed beside them). Read-only inputs are references to
// const. Two sets are equal when every input is the same entity.
#pragma once

#include "platform/agent/AgentCommandRequestStatus.h"
#include "platform/ixo/IxoTunnel.h"
#include "platform/lodex/EntityManager.h"
#include "platform/qor/Clock.h"
#include "platform/qor/Dir.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/state/Bfd.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/BridgingStatus.h"
#include "platform/state/HardwareVorn.h"
#include "platform/state/HostTableFlushRequestDir.h"
#include "platform/state/Interface.h"
#include "platform/state/L2Rib.h"
#include "platform/state/Mlag.h"
#include "platform/state/RedundancyStatus.h"
#include "platform/state/RemoteMacTable.h"
#include "platform/state/Routing.h"
#include "platform/state/Stage.h"
#include "platform/state/VornInterruptStatus.h"
#include "platform/state/VornMactState.h"
#include "platform/state/Vxlan.h"
#include "platform/vorn/Status.h"

namespace Hardware::VornMact {

// Bundles the entities the agent is given from outside, so that they can be stored, compared and
// passed on as one value. The agent keeps the set as inputs_ and its start and first-download code
// hand individual members to the machines they build. The const alias marks what the agent may
// only read, so a child that needs to write must be fed from a plain reference. Members are
// positional: inserting or moving one shifts every later number and whatever initializes the set
// by position.
template <class T>
using ConstPtr = Qor::Ptr<const T>;

// Several members share a type, so a swapped pair would compile; check the position as well as the
// type when changing the order.
struct AgentSmInputs {
  ConstPtr<Bridging::Config> bridgingConfig;                                      // 1
  Qor::Ptr<Bridging::Status> bridgingStatus;                                      // 2
  Qor::Ptr<Bridging::HostTableFlushRequestDir> flushRequestDir;                   // 3
  ConstPtr<Interface::AllEthPhyIntfConfigDir> ethPhyIntfConfigDir;                // 4
  Qor::Ptr<Interface::AllEthPhyIntfStatusDir> ethPhyIntfStatusDir;                // 5
  // Goes to the LAG machine, which is built at start, before any download.
  ConstPtr<Interface::EthLagIntfStatusDir> ethLagIntfStatusDir;                   // 6
  ConstPtr<Interface::EthIntfStatusDir> ethIntfStatusDir;                         // 7
  ConstPtr<Interface::VlanIntfStatusDir> vlanIntfStatusDir;                       // 8
  ConstPtr<Bfd::StatusPeer> bfdAllPeerStatusDir;                                  // 9
  Qor::Ptr<Bfd::AppStatus> bfdAllPeerStatus;                                      // 10
  // Used in two forms: the pollers get this table directly, while vxlanHelper and macAddrSm get
  // mlagHostTableAfterCodef_, which startTables sets up from it.
  ConstPtr<Mlag::HostTable> mlagHostTable;                                        // 11
  ConstPtr<Mlag::Status> mlagStatus;                                              // 12
  ConstPtr<Hardware::Vorn::CliConfig> vornCliConfig;                              // 13
  ConstPtr<Hardware::Vorn::Status> vornStatus;                                    // 14
  // Given with routing6Info to the router MAC machine and to both poll helpers.
  Qor::Ptr<Routing::RoutingInfo> routingInfo;                                     // 15
  Qor::Ptr<Routing6::RoutingInfo> routing6Info;                                   // 16
  Qor::Ptr<Ip::Status> ipStatus;                                                  // 17
  Qor::Ptr<Ip6::Status> ip6Status;                                                // 18
  Qor::Ptr<Routing::Fhrp::VirtualRouterMacStatus> vrMacStatus;                    // 19
  Qor::Ptr<Interface::AllIntfStatusDir> allIntfStatusDir;                         // 20
  Qor::Ptr<Interface::VlanIntfConfigDir> vlanIntfConfigDir;                       // 21
  Qor::Ptr<Interface::AllIntfStatusLocalDir> allIntfStatusLocalDir;               // 22
  // Travels with hostFlushReportDir to macAddrSm: requests are read-only, reports are writable.
  ConstPtr<Hardware::VornMact::HostFlushRequestDir> hostFlushRequestDir;          // 23
  Qor::Ptr<Hardware::VornMact::HostFlushReportDir> hostFlushReportDir;            // 24
  Qor::Ptr<Vxlan::VxlanConfigDir> vxlanConfigDir;                                 // 25
  Qor::Ptr<Vxlan::VtiStatusDir> vtiStatusDir;                                     // 26
  Qor::Ptr<Vxlan::VxlanHwStatusDir> vxlanHwStatusDir;                             // 27
  Qor::Ptr<Vxlan::VxlanStatusDir> vxlanStatusDir;                                 // 28
  Qor::Ptr<Ixo::IxoTunnelConfigDir> tunnelConfigDir;                              // 29
  Qor::Ptr<Ixo::IxoTunnelStatusDir> tunnelStatusDir;                              // 30
  Qor::Ptr<Hardware::Vorn::VlanToVniMapConfig> hwVniMapConfig;                    // 31
  ConstPtr<Hardware::Vorn::VlanToVniMapStatus> hwVniMapStatus;                    // 32
  Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningConfig> rmacLearningConfig;      // 33
  // Same type as the next member, and vxlanHelper takes the two side by side, so exchanging them
  // would go unnoticed by the compiler.
  ConstPtr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus> rmacLearningVornAclStatus;  // 34
  ConstPtr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus> rmacLearningVornL3Status;   // 35
  ConstPtr<Qor::Dir> controllerStatusBaseDir;                                     // 36
  // Not read by routerMacSm directly; routerMacDirSm takes it together with unionRouterMacDir_,
  // and routerMacSm works from the latter.
  Qor::Ptr<Qor::Dir> routerMacDir;                                                // 37
  // Consumed by the download machine that startShadowMachines creates.
  ConstPtr<SchanAccel::CoprocessorStatus> coprocessorStatus;                      // 38
  Qor::Ptr<Qor::Dir> cliRequestDir;                                               // 39
  Qor::Ptr<Agent::AgentCommandRequestStatus> cliRequestStatus;                    // 40
  ConstPtr<Redundancy::RedundancyStatus> redundancyStatus;                        // 41
  // Read-only here, yet initL2Rib and createChildren obtain a writable reference to the same
  // manager through a cast. startShadowTable asserts that it is present, because it looks up the
  // chip's startup status there.
  ConstPtr<Lodex::EntityManager> em;                                              // 42
  ConstPtr<::Vorn::Interrupts::VornInterruptStatus> fapInterruptStatus;           // 43
  // Handed to the regular MAC address helper; the test helper is built without it.
  Qor::Ptr<Hardware::Vorn::Feature::MacLearning> macLearningDir;                  // 44
  ConstPtr<Qor::Dir> kprStateBaseDir;                                             // 45
  Qor::Ptr<VxlanController::KprStateClientViewV2> kprStateClientView;             // 46
  ConstPtr<Mlag::VxlanStatus> mlagVxlanStatus;                                    // 47
  Qor::Ptr<Stage::AgentConfig> ssoStageAgentConfig;                               // 48
  ConstPtr<Bridging::RemoteMacTable> evpnMacTable;                                // 49
  // Must be writable, since initL2Rib creates the "localDynamic" entry in it and asserts that the
  // directory is there.
  Qor::Ptr<Qor::Dir> l2RibInputDir;                                               // 50
  ConstPtr<L2Rib::FloodSetOutput> l2RibFloodSet;                                  // 51
  ConstPtr<Qor::Clock> redownloadClock;                                           // 52

  // Being defaulted, it compares members in declaration order and takes in a newly added one
  // without further edits.
  friend bool operator==(const AgentSmInputs&, const AgentSmInputs&) = default;
};

}  // namespace Hardware::VornMact
