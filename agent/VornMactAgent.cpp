/*
 * Mounts the agent's state in one group, then turns the mounted entities into the inputs of one
 * agent state machine. The mount plan's row numbers tie the two halves together: doInit mounts
 * each row at the path mountPathOfRow gives, and lookUpInputs asks for entities at paths from the
 * same method. The LAG mounter takes part in both, adding its mounts in doInit and hearing the
 * outcome before the machine is made. Children the agent owns sit in slots that are refilled only
 * when the name or the inputs differ, so repeating a call with equal arguments keeps the existing
 * object.
 */
#include "agent/VornMactAgent.h"

#include <array>
#include <cstdlib>
#include <tuple>
#include <type_traits>

#include "agent/AgentTrace.h"
#include "agent/VornMactMountPlan.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {
namespace {

// Each instantiation has the same function signature whatever T is, which lets a plain array hold
// checks for different entity types.
template <class T>
bool isPresent(const Lodex::EntityManager& em, const char* path) {
  return static_cast<bool>(em.getEntity<T>(path));
}

// The entities whose absence stops the agent at mount completion, in the order checked.
struct AssertedEntity {
  const char* path;
  bool (*present)(const Lodex::EntityManager&, const char*);
  // Text handed to the assertion together with the result of the check; it repeats the type and
  // path by hand, so a changed row needs all three fields changed.
  const char* assertion;
};

// These are rows 30 to 38 of the mount plan, with row 34 checked last. All nine have the plain
// form, so the literal path here equals the mounted one; a path changed in the plan must change
// here too.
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

// The inputs looked up by path, each with the mount-plan row (counted from 1) that mounts
// its path: the chip status first, then the BFD peer status, the others in input order.
template <auto Member>
struct InputLookUp {
  // The member pointer is part of the type, so every entry has a type of its own; that is why the
  // table is a tuple and is walked with std::apply rather than a loop.
  static constexpr auto member = Member;
  std::size_t row;
};

// Inserting or moving a mount-plan row shifts the numbers after it, and they must be corrected
// here as well. The entity type asked for comes from the input member, not from the row's
// typeName, so a wrong number would look for the wrong type at that path. Rows 4, 6, 17, 49 and 51
// are mounted but feed no input.
constexpr std::tuple kInputLookUps{
    InputLookUp<&AgentSmInputs::vornStatus>{19},
    InputLookUp<&AgentSmInputs::bfdAllPeerStatusDir>{44},
    InputLookUp<&AgentSmInputs::bridgingConfig>{1},
    InputLookUp<&AgentSmInputs::bridgingStatus>{2},
    InputLookUp<&AgentSmInputs::flushRequestDir>{3},
    InputLookUp<&AgentSmInputs::ethPhyIntfConfigDir>{5},
    InputLookUp<&AgentSmInputs::ethPhyIntfStatusDir>{7},
    InputLookUp<&AgentSmInputs::ethLagIntfStatusDir>{10},
    InputLookUp<&AgentSmInputs::ethIntfStatusDir>{11},
    InputLookUp<&AgentSmInputs::vlanIntfStatusDir>{12},
    InputLookUp<&AgentSmInputs::mlagHostTable>{8},
    InputLookUp<&AgentSmInputs::mlagStatus>{9},
    InputLookUp<&AgentSmInputs::vornCliConfig>{18},
    InputLookUp<&AgentSmInputs::routingInfo>{20},
    InputLookUp<&AgentSmInputs::routing6Info>{21},
    InputLookUp<&AgentSmInputs::ipStatus>{22},
    InputLookUp<&AgentSmInputs::ip6Status>{23},
    InputLookUp<&AgentSmInputs::vrMacStatus>{24},
    InputLookUp<&AgentSmInputs::allIntfStatusDir>{25},
    InputLookUp<&AgentSmInputs::vlanIntfConfigDir>{27},
    InputLookUp<&AgentSmInputs::allIntfStatusLocalDir>{26},
    InputLookUp<&AgentSmInputs::hostFlushRequestDir>{13},
    InputLookUp<&AgentSmInputs::hostFlushReportDir>{14},
    InputLookUp<&AgentSmInputs::vxlanConfigDir>{30},
    InputLookUp<&AgentSmInputs::vtiStatusDir>{31},
    InputLookUp<&AgentSmInputs::vxlanHwStatusDir>{32},
    InputLookUp<&AgentSmInputs::vxlanStatusDir>{33},
    InputLookUp<&AgentSmInputs::tunnelConfigDir>{35},
    InputLookUp<&AgentSmInputs::tunnelStatusDir>{36},
    InputLookUp<&AgentSmInputs::hwVniMapConfig>{37},
    InputLookUp<&AgentSmInputs::hwVniMapStatus>{38},
    InputLookUp<&AgentSmInputs::rmacLearningConfig>{39},
    InputLookUp<&AgentSmInputs::rmacLearningVornAclStatus>{40},
    InputLookUp<&AgentSmInputs::rmacLearningVornL3Status>{41},
    InputLookUp<&AgentSmInputs::controllerStatusBaseDir>{42},
    InputLookUp<&AgentSmInputs::routerMacDir>{15},
    InputLookUp<&AgentSmInputs::coprocessorStatus>{16},
    InputLookUp<&AgentSmInputs::cliRequestDir>{28},
    InputLookUp<&AgentSmInputs::cliRequestStatus>{29},
    InputLookUp<&AgentSmInputs::fapInterruptStatus>{43},
    InputLookUp<&AgentSmInputs::macLearningDir>{45},
    InputLookUp<&AgentSmInputs::kprStateBaseDir>{46},
    InputLookUp<&AgentSmInputs::kprStateClientView>{47},
    InputLookUp<&AgentSmInputs::mlagVxlanStatus>{48},
    InputLookUp<&AgentSmInputs::ssoStageAgentConfig>{50},
    InputLookUp<&AgentSmInputs::evpnMacTable>{34},
    InputLookUp<&AgentSmInputs::l2RibInputDir>{52},
    InputLookUp<&AgentSmInputs::l2RibFloodSet>{53},
};

// Directories go through the directory look-up, every other type through the typed one.
template <class T>
void lookUp(Qor::Ptr<T>& slot, const Lodex::EntityManager& em, const std::string& path) {
  using Plain = std::remove_const_t<T>;
  if constexpr (std::is_same_v<Plain, Qor::Dir>) {
    slot = em.getDir(path);
  } else {
    // The slot may point to a const entity; the look-up is made with the non-const type and the
    // result converts on assignment.
    slot = em.getEntity<Plain>(path);
  }
}

// Reuses the child when its name matches, otherwise replaces it and switches the new one's
// notification on. A kept child's notification is left as it is. The result refers to the slot
// itself, so a later replacement or deletion shows through it.
template <class T>
const Qor::Ptr<T>& namedChildIs(Qor::Ptr<T>& slot, const Qor::Name& name) {
  if (!slot || slot->name() != name) {
    slot = Qor::makePtr<T>(name);
    slot->hasNotificationActiveIs(true);
  }
  return slot;
}

}  // namespace

// The state machine goes before the BFD status objects it received as inputs. Left to the members'
// own destruction, which runs in reverse order of declaration, those slots would be emptied first
// and the machine's notification would not be switched off here.
VornMactAgent::~VornMactAgent() {
  lagMounterDel();
  agentSmDel();
  interruptDataDel();
  bfdAllPeerStatusDel();
  bfdAllPeerStatusDir_ = nullptr;
}

// An empty slot gives empty text, and a name not handled here goes to the base class. The state
// machine is shown by its type name, the other children by their own names.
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
    // The old machine is switched off and released before its successor is created, so the two are
    // not active side by side.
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
  // Rows count from 1, and at() throws for anything outside 1 to 53; row 0 wraps to a huge index
  // and is caught too. With cell id 2, row 17 gives "cell/2/hardware/pciDeviceStatusDir".
  return mountPath(kMountPlan.at(row - 1), cellPath(), cellId());
}

void VornMactAgent::initRingLog() const {
  // Only the variable's presence counts, so even an empty value turns the trace off.
  if (std::getenv("RINGLOG_DISABLE") != nullptr) return;
  // "%d" stays literal text here; the RingLog layer puts the process id in its place.
  std::string fileName = agentLodexName();
  // An agent named "X" gets "X-%d.rl" without RINGLOGDIR and "X.rl" with it.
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
    // Runs after row 44 has been mounted and before row 45, and passes the same group, so the
    // group is closed only once both sets of mounts are in it.
    if (row == kLagMounterAfterRow) lagMounterIs("lagMounter")->doMounts(group);
  }
  group->doClose(false, "", 0.0);
}

void VornMactAgent::doMountsComplete(Lodex::MountStatus mountStatus, const Qor::Ptr<Lodex::EntityManager>& em) {
  agentKeyEvent(0, "VornMactAgent::doMountsComplete");
  Qor::assertThat(mountStatus == Lodex::mountSuccess_, "mountStatus == Lodex::mountSuccess_");
  // The LAG mounter hears of the outcome only after the status check has passed, and before any of
  // the agent's own entities are examined.
  if (lagMounter_) lagMounter_->doMountsComplete(mountStatus, em);
  Qor::assertThat(static_cast<bool>(em), "em");
  for (const AssertedEntity& e : kAssertedEntities) Qor::assertThat(e.present(*em, e.path), e.assertion);
  // The presence checks above cover nine entities; the remaining inputs are passed on just as the
  // look-up returned them.
  AgentSmInputs in = lookUpInputs(*em);
  bfdAllPeerStatusDirIs(in.bfdAllPeerStatusDir);
  // This status object belongs to the agent and is not mounted. The fixed name makes a repeated
  // call return the same object, so this input compares equal and does not by itself force a new
  // state machine.
  in.bfdAllPeerStatus = bfdAllPeerStatusIs("ixo-allPeers");
  in.redownloadClock = Qor::activityManager()->clock();
  in.redundancyStatus = redundancyStatus();
  in.em = em;
  // Must come last: the inputs are compared and handed over as a whole, so each field has to be
  // filled before this call.
  agentSmIs(in);
}

AgentSmInputs VornMactAgent::lookUpInputs(const Lodex::EntityManager& em) const {
  AgentSmInputs in;
  // The comma fold runs the look-ups from left to right, in table order. Each entry picks the
  // field through its member pointer, and the field's type selects the kind of look-up.
  std::apply([&](auto... rows) { (lookUp(in.*rows.member, em, mountPathOfRow(rows.row)), ...); }, kInputLookUps);
  return in;
}

}  // namespace Hardware::VornMact
