#include "agent/VornMactAgent.h"

#include <array>
#include <cstdlib>
#include <type_traits>

#include "agent/AgentTrace.h"
#include "agent/VornMactMountPlan.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {
namespace {

template <class T>
bool isPresent(const Lodex::EntityManager& em, const char* path) {
  return static_cast<bool>(em.getEntity<T>(path));
}

// The entities whose absence stops the agent at mount completion, in the order checked.
struct AssertedEntity {
  const char* path;
  bool (*present)(const Lodex::EntityManager&, const char*);
  const char* assertion;
};

constexpr std::array<AssertedEntity, 9> kAssertedEntities{{
    {"vxlan/config", &isPresent<Vxlan::VxlanConfigDir>, "em->getEntity<Vxlan::VxlanConfigDir>( \"vxlan/config\" )"},
    {"interface/status/eth/vxlan", &isPresent<Vxlan::VtiStatusDir>,
     "em->getEntity<Vxlan::VtiStatusDir>( \"interface/status/eth/vxlan\" )"},
    {"vxlan/hardware/status", &isPresent<Vxlan::VxlanHwStatusDir>,
     "em->getEntity<Vxlan::VxlanHwStatusDir>( \"vxlan/hardware/status\" )"},
    {"vxlan/status", &isPresent<Vxlan::VxlanStatusDir>, "em->getEntity<Vxlan::VxlanStatusDir>( \"vxlan/status\" )"},
    {"hardware/ixo/tunnel/config", &isPresent<Ixo::IxoTunnelConfigDir>,
     "em->getEntity<Ixo::IxoTunnelConfigDir>( \"hardware/ixo/tunnel/config\" )"},
    {"hardware/ixo/tunnel/status", &isPresent<Ixo::IxoTunnelStatusDir>,
     "em->getEntity<Ixo::IxoTunnelStatusDir>( \"hardware/ixo/tunnel/status\" )"},
    {"hardware/vorn/tunnel/vxlan/vni/config", &isPresent<Hardware::Vorn::VlanToVniMapConfig>,
     "em->getEntity<Hardware::Vorn::VlanToVniMapConfig>( \"hardware/vorn/tunnel/vxlan/vni/config\" )"},
    {"hardware/vorn/tunnel/vxlan/vni/status", &isPresent<Hardware::Vorn::VlanToVniMapStatus>,
     "em->getEntity<Hardware::Vorn::VlanToVniMapStatus>( \"hardware/vorn/tunnel/vxlan/vni/status\" )"},
    {"vxlan/input/macaddr/IpRib", &isPresent<Bridging::RemoteMacTable>,
     "em->getEntity< Bridging::RemoteMacTable >( \"vxlan/input/macaddr/IpRib\" )"},
}};

// Mount-plan rows of the inputs looked up by path.
enum InputRow : std::size_t {
  kBridgingConfigRow = 1,
  kBridgingStatusRow = 2,
  kFlushRequestDirRow = 3,
  kEthPhyIntfConfigDirRow = 5,
  kEthPhyIntfStatusDirRow = 7,
  kMlagHostTableRow = 8,
  kMlagStatusRow = 9,
  kEthLagIntfStatusDirRow = 10,
  kEthIntfStatusDirRow = 11,
  kVlanIntfStatusDirRow = 12,
  kHostFlushRequestDirRow = 13,
  kHostFlushReportDirRow = 14,
  kRouterMacDirRow = 15,
  kCoprocessorStatusRow = 16,
  kVornCliConfigRow = 18,
  kVornStatusRow = 19,
  kRoutingInfoRow = 20,
  kRouting6InfoRow = 21,
  kIpStatusRow = 22,
  kIp6StatusRow = 23,
  kVrMacStatusRow = 24,
  kAllIntfStatusDirRow = 25,
  kAllIntfStatusLocalDirRow = 26,
  kVlanIntfConfigDirRow = 27,
  kCliRequestDirRow = 28,
  kCliRequestStatusRow = 29,
  kVxlanConfigDirRow = 30,
  kVtiStatusDirRow = 31,
  kVxlanHwStatusDirRow = 32,
  kVxlanStatusDirRow = 33,
  kEvpnMacTableRow = 34,
  kTunnelConfigDirRow = 35,
  kTunnelStatusDirRow = 36,
  kHwVniMapConfigRow = 37,
  kHwVniMapStatusRow = 38,
  kRmacLearningConfigRow = 39,
  kRmacLearningVornAclStatusRow = 40,
  kRmacLearningVornL3StatusRow = 41,
  kControllerStatusBaseDirRow = 42,
  kFapInterruptStatusRow = 43,
  kBfdAllPeerStatusDirRow = 44,
  kMacLearningDirRow = 45,
  kKprStateBaseDirRow = 46,
  kKprStateClientViewRow = 47,
  kMlagVxlanStatusRow = 48,
  kSsoStageAgentConfigRow = 50,
  kL2RibInputDirRow = 52,
  kL2RibFloodSetRow = 53,
};

// Directories go through the directory look-up, every other type through the typed one.
template <class T>
void lookUp(Qor::Ptr<T>& slot, const Lodex::EntityManager& em, const std::string& path) {
  using Plain = std::remove_const_t<T>;
  if constexpr (std::is_same_v<Plain, Qor::Dir>) {
    slot = em.getDir(path);
  } else {
    slot = em.getEntity<Plain>(path);
  }
}

template <class T>
const Qor::Ptr<T>& namedChildIs(Qor::Ptr<T>& slot, const Qor::Name& name) {
  if (!slot || slot->name() != name) {
    slot = Qor::makePtr<T>(name);
    slot->hasNotificationActiveIs(true);
  }
  return slot;
}

}  // namespace

VornMactAgent::~VornMactAgent() {
  lagMounterDel();
  agentSmDel();
  interruptDataDel();
  bfdAllPeerStatusDel();
  bfdAllPeerStatusDir_ = nullptr;
}

std::string VornMactAgent::attributeString(std::string_view attribute) const {
  auto nameOf = [](const auto& p) { return p ? Qor::Name(p->name()) : Qor::Name(); };
  if (attribute == "lagMounter") return nameOf(lagMounter_);
  if (attribute == "agentSm") return agentSm_ ? std::string(agentSm_->fwkType()) : std::string();
  if (attribute == "interruptData") return nameOf(interruptData_);
  if (attribute == "bfdAllPeerStatusDir") return nameOf(bfdAllPeerStatusDir_);
  if (attribute == "bfdAllPeerStatus") return nameOf(bfdAllPeerStatus_);
  return AgentBase::CAgent::attributeString(attribute);
}

Qor::Ptr<Ixo::LagMounter> VornMactAgent::newLagMounter(const Qor::Name& name) const {
  return Qor::makePtr<Ixo::LagMounter>(name);
}
const Qor::Ptr<Ixo::LagMounter>& VornMactAgent::lagMounterIs(const Qor::Name& name) {
  return namedChildIs(lagMounter_, name);
}
Qor::Ptr<::Vorn::Interrupts::AgentInterruptData> VornMactAgent::newInterruptData(const Qor::Name& name) const {
  return Qor::makePtr<::Vorn::Interrupts::AgentInterruptData>(name);
}
const Qor::Ptr<::Vorn::Interrupts::AgentInterruptData>& VornMactAgent::interruptDataIs(const Qor::Name& name) {
  return namedChildIs(interruptData_, name);
}
Qor::Ptr<Bfd::AppStatus> VornMactAgent::newBfdAllPeerStatus(const Qor::Name& name) const {
  return Qor::makePtr<Bfd::AppStatus>(name);
}
const Qor::Ptr<Bfd::AppStatus>& VornMactAgent::bfdAllPeerStatusIs(const Qor::Name& name) {
  return namedChildIs(bfdAllPeerStatus_, name);
}

Qor::Ptr<AgentSm> VornMactAgent::newAgentSm(const AgentSmInputs& inputs) { return AgentSm::AgentSmIs(inputs, this); }

const Qor::Ptr<AgentSm>& VornMactAgent::agentSmIs(const AgentSmInputs& inputs) {
  if (!agentSm_ || !(agentSm_->inputs() == inputs)) {
    agentSmDel();
    agentSm_ = newAgentSm(inputs);
  }
  agentSm_->hasNotificationActiveIs(true);
  return agentSm_;
}

void VornMactAgent::agentSmDel() {
  if (!agentSm_) return;
  agentSm_->hasNotificationActiveIs(false);
  agentSm_ = nullptr;
}

std::string VornMactAgent::mountPathOfRow(std::size_t row) const {
  return mountPath(kMountPlan.at(row - 1), cellPath(), cellId());
}

void VornMactAgent::initRingLog() const {
  if (std::getenv("RINGLOG_DISABLE") != nullptr) return;
  // "%d" stays literal text here; the RingLog layer puts the process id in its place.
  std::string fileName = agentLodexName();
  if (std::getenv("RINGLOGDIR") == nullptr) fileName += "-%d";
  fileName += ".rl";
  RingLog::SizeSpec sizes;
  sizes.entries.fill(32);
  RingLog::initialize(fileName, sizes, nullptr, 0, 24);
}

void VornMactAgent::doInit() {
  agentKeyEvent(0, "VornMactAgent::doInit");
  initRingLog();
  Qor::assertThat(static_cast<bool>(entityManager()), "entityManager()");
  Qor::Ptr<Lodex::MountGroup> group = entityManager()->getMountGroup(Qor::Ptr<Lodex::Mounter>(this));
  for (std::size_t row = 1; row <= kMountRows; ++row) {
    const MountRow& r = kMountPlan[row - 1];
    group->doMount(Lodex::Mount(mountPathOfRow(row), r.typeName, r.mode));
    if (row == kLagMounterAfterRow) lagMounterIs("lagMounter")->doMounts(group);
  }
  group->doClose(false, "", 0.0);
}

void VornMactAgent::doMountsComplete(Lodex::MountStatus mountStatus, const Qor::Ptr<Lodex::EntityManager>& em) {
  agentKeyEvent(0, "VornMactAgent::doMountsComplete");
  Qor::assertThat(mountStatus == Lodex::mountSuccess_, "mountStatus == Lodex::mountSuccess_");
  if (lagMounter_) lagMounter_->doMountsComplete(mountStatus, em);
  Qor::assertThat(static_cast<bool>(em), "em");
  for (const AssertedEntity& e : kAssertedEntities) Qor::assertThat(e.present(*em, e.path), e.assertion);
  AgentSmInputs in = lookUpInputs(*em);
  bfdAllPeerStatusDirIs(in.bfdAllPeerStatusDir);
  in.bfdAllPeerStatus = bfdAllPeerStatusIs("ixo-allPeers");
  in.redownloadClock = Qor::activityManager()->clock();
  in.redundancyStatus = redundancyStatus();
  in.em = em;
  agentSmIs(in);
}

AgentSmInputs VornMactAgent::lookUpInputs(const Lodex::EntityManager& em) const {
  AgentSmInputs in;
  auto row = [this](std::size_t r) { return mountPathOfRow(r); };
  // The chip status first, then the BFD peer status; the others in input order.
  lookUp(in.vornStatus, em, row(kVornStatusRow));
  lookUp(in.bfdAllPeerStatusDir, em, row(kBfdAllPeerStatusDirRow));
  lookUp(in.bridgingConfig, em, row(kBridgingConfigRow));
  lookUp(in.bridgingStatus, em, row(kBridgingStatusRow));
  lookUp(in.flushRequestDir, em, row(kFlushRequestDirRow));
  lookUp(in.ethPhyIntfConfigDir, em, row(kEthPhyIntfConfigDirRow));
  lookUp(in.ethPhyIntfStatusDir, em, row(kEthPhyIntfStatusDirRow));
  lookUp(in.ethLagIntfStatusDir, em, row(kEthLagIntfStatusDirRow));
  lookUp(in.ethIntfStatusDir, em, row(kEthIntfStatusDirRow));
  lookUp(in.vlanIntfStatusDir, em, row(kVlanIntfStatusDirRow));
  lookUp(in.mlagHostTable, em, row(kMlagHostTableRow));
  lookUp(in.mlagStatus, em, row(kMlagStatusRow));
  lookUp(in.vornCliConfig, em, row(kVornCliConfigRow));
  lookUp(in.routingInfo, em, row(kRoutingInfoRow));
  lookUp(in.routing6Info, em, row(kRouting6InfoRow));
  lookUp(in.ipStatus, em, row(kIpStatusRow));
  lookUp(in.ip6Status, em, row(kIp6StatusRow));
  lookUp(in.vrMacStatus, em, row(kVrMacStatusRow));
  lookUp(in.allIntfStatusDir, em, row(kAllIntfStatusDirRow));
  lookUp(in.vlanIntfConfigDir, em, row(kVlanIntfConfigDirRow));
  lookUp(in.allIntfStatusLocalDir, em, row(kAllIntfStatusLocalDirRow));
  lookUp(in.hostFlushRequestDir, em, row(kHostFlushRequestDirRow));
  lookUp(in.hostFlushReportDir, em, row(kHostFlushReportDirRow));
  lookUp(in.vxlanConfigDir, em, row(kVxlanConfigDirRow));
  lookUp(in.vtiStatusDir, em, row(kVtiStatusDirRow));
  lookUp(in.vxlanHwStatusDir, em, row(kVxlanHwStatusDirRow));
  lookUp(in.vxlanStatusDir, em, row(kVxlanStatusDirRow));
  lookUp(in.tunnelConfigDir, em, row(kTunnelConfigDirRow));
  lookUp(in.tunnelStatusDir, em, row(kTunnelStatusDirRow));
  lookUp(in.hwVniMapConfig, em, row(kHwVniMapConfigRow));
  lookUp(in.hwVniMapStatus, em, row(kHwVniMapStatusRow));
  lookUp(in.rmacLearningConfig, em, row(kRmacLearningConfigRow));
  lookUp(in.rmacLearningVornAclStatus, em, row(kRmacLearningVornAclStatusRow));
  lookUp(in.rmacLearningVornL3Status, em, row(kRmacLearningVornL3StatusRow));
  lookUp(in.controllerStatusBaseDir, em, row(kControllerStatusBaseDirRow));
  lookUp(in.routerMacDir, em, row(kRouterMacDirRow));
  lookUp(in.coprocessorStatus, em, row(kCoprocessorStatusRow));
  lookUp(in.cliRequestDir, em, row(kCliRequestDirRow));
  lookUp(in.cliRequestStatus, em, row(kCliRequestStatusRow));
  lookUp(in.fapInterruptStatus, em, row(kFapInterruptStatusRow));
  lookUp(in.macLearningDir, em, row(kMacLearningDirRow));
  lookUp(in.kprStateBaseDir, em, row(kKprStateBaseDirRow));
  lookUp(in.kprStateClientView, em, row(kKprStateClientViewRow));
  lookUp(in.mlagVxlanStatus, em, row(kMlagVxlanStatusRow));
  lookUp(in.ssoStageAgentConfig, em, row(kSsoStageAgentConfigRow));
  lookUp(in.evpnMacTable, em, row(kEvpnMacTableRow));
  lookUp(in.l2RibInputDir, em, row(kL2RibInputDirRow));
  lookUp(in.l2RibFloodSet, em, row(kL2RibFloodSetRow));
  return in;
}

}  // namespace Hardware::VornMact
