/*
 * Builds one set of VXLAN objects in a fixed order and takes it apart again. Two templates carry
 * the construction: one makes a child by name, the other makes a machine through its factory, and
 * both hand back the existing child while the name or the input pointers are unchanged. Control
 * runs from the constructor through handleInitialized, which makes the shared children first, then
 * the helpers with their machines, then the VXLAN machines that take those children as inputs.
 * Most creators read sibling members, so one called too early passes empty references on. The
 * destructor walks a table of releasers.
 */
#include "vxlan/VornMactVxlanHelper.h"

#include <array>
#include <tuple>

#include "platform/ringlog/RingLog.h"
#include "vxlan/VxlanTrace.h"

namespace Hardware::VornMact {

namespace {

// The key of the tunnel entry the VTEP machine is given.
constexpr U32 kTunnelKey = 1;

// Keeps the child when it has that name, else makes one by that name.
template <class T>
const Qor::Ptr<T>& namedChildIs(Qor::Ptr<T>& slot, const Qor::Name& name) {
  // The new child is made before the old one loses this reference. The caller gets a reference to
  // the member itself, so it follows a later replacement or release.
  if (!slot || slot->name() != name) slot = Qor::makePtr<T>(name);
  return slot;
}

// Keeps the child when it was made from the same inputs, else makes it through the factory.
template <class T, class Factory, class... A>
const Qor::Ptr<T>& inputChildIs(Qor::Ptr<T>& slot, Factory factory, const Qor::Ptr<A>&... inputs) {
  // Pointers are compared, not contents: a change inside an input does not rebuild the machine, a
  // replaced input does at the next call. The comparison goes by position, so a machine's inputs()
  // has to list its pointers in the order given here. Two empty references compare equal, so a
  // machine made with an absent input is kept while that input stays absent.
  if (!slot || slot->inputs() != std::tuple(inputs.get()...)) slot = factory(inputs...);
  return slot;
}

// The releasers in declaration order of the children.
using Releaser = void (VornMactVxlanHelper::*)();
// A new child needs its releaser here and a larger count. A count above the number of entries
// still compiles, but leaves null member pointers for the destructor to call. A child left out
// would go later, with the members.
constexpr std::array<Releaser, 15> kReleaseOrder{
    &VornMactVxlanHelper::vxlanInfoDel,
    &VornMactVxlanHelper::vtepConfigDirDel,
    &VornMactVxlanHelper::vtepStatusDirDel,
    &VornMactVxlanHelper::vtepGroupConfigDirDel,
    &VornMactVxlanHelper::vtepGroupStatusDirDel,
    &VornMactVxlanHelper::ixoVniHelperDel,
    &VornMactVxlanHelper::vniHelperSmDel,
    &VornMactVxlanHelper::ixoVtepHelperDel,
    &VornMactVxlanHelper::vtepHelperSmDel,
    &VornMactVxlanHelper::ixoVxlanMacAddrSmDel,
    &VornMactVxlanHelper::ixoVxlanControllerMacAddrSmDel,
    &VornMactVxlanHelper::ixoVxlanBumStatusSmDel,
    &VornMactVxlanHelper::ixoVxlanCentralSmDel,
    &VornMactVxlanHelper::ixoVniSmDel,
    &VornMactVxlanHelper::ixoVtepSmDel,
};

}  // namespace

// The creators read the members, so all inputs are stored before the body starts; the caller then
// gets an object whose start-up has already run.
VornMactVxlanHelper::VornMactVxlanHelper(
    const Ptr<Ixo::IxoCommonSmData>& acsd, const Ptr<IxoTypes::MacTable>& macTable,
    const Ptr<const Bridging::Config>& bridgingConfig, const Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir,
    const Ptr<Vxlan::VtiStatusDir>& vtiStatusDir, const Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir,
    const Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir, const Ptr<Ixo::IxoTunnelConfigDir>& tunnelConfigDir,
    const Ptr<Ixo::IxoTunnelStatusDir>& tunnelStatusDir, const Ptr<Hardware::Vorn::VlanToVniMapConfig>& hwVniMapConfig,
    const Ptr<const Hardware::Vorn::VlanToVniMapStatus>& hwVniMapStatus,
    const Ptr<Ixo::VXLAN::RemoteMacInfoDir>& remoteMacInfoDir, const Ptr<const Bridging::RemoteMacTable>& evpnMacTable,
    const Ptr<const L2Rib::HostOutput>& l2RibOutput, const Ptr<const Mlag::HostTable>& mlagHostTable,
    const Ptr<DataPlaneRemoteMacLearningConfig>& rmacLearningConfig,
    const Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornAclStatus,
    const Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornL3Status,
    const Ptr<const Qor::Dir>& controllerStatusBaseDir, const Ptr<const Qor::Dir>& kprStateBaseDir,
    const Ptr<VxlanController::KprStateClientViewV2>& kprStateClientView, const Ptr<const Mlag::Status>& mlagStatus,
    const Ptr<const Mlag::VxlanStatus>& mlagVxlanStatus, const Ptr<const L2Rib::FloodSetOutput>& l2RibFloodSet,
    const Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager)
    : acsd_(acsd),
      macTable_(macTable),
      bridgingConfig_(bridgingConfig),
      vxlanConfigDir_(vxlanConfigDir),
      vtiStatusDir_(vtiStatusDir),
      vxlanHwStatusDir_(vxlanHwStatusDir),
      vxlanStatusDir_(vxlanStatusDir),
      tunnelConfigDir_(tunnelConfigDir),
      tunnelStatusDir_(tunnelStatusDir),
      hwVniMapConfig_(hwVniMapConfig),
      hwVniMapStatus_(hwVniMapStatus),
      remoteMacInfoDir_(remoteMacInfoDir),
      evpnMacTable_(evpnMacTable),
      l2RibOutput_(l2RibOutput),
      mlagHostTable_(mlagHostTable),
      rmacLearningConfig_(rmacLearningConfig),
      rmacLearningVornAclStatus_(rmacLearningVornAclStatus),
      rmacLearningVornL3Status_(rmacLearningVornL3Status),
      controllerStatusBaseDir_(controllerStatusBaseDir),
      kprStateBaseDir_(kprStateBaseDir),
      kprStateClientView_(kprStateClientView),
      mlagStatus_(mlagStatus),
      mlagVxlanStatus_(mlagVxlanStatus),
      l2RibFloodSet_(l2RibFloodSet),
      swTunnelIdManager_(swTunnelIdManager) {
  handleInitialized();
}

// Left to C++, the members would go in reverse declaration order, ixoVtepSm_ first; the table
// releases them forwards, while the inputs are still held. A releaser drops only this object's
// reference: ixoVtepHelper_ goes before vtepHelperSm_, yet that machine has its own reference to
// the helper and keeps it alive until it goes too.
VornMactVxlanHelper::~VornMactVxlanHelper() {
  for (Releaser release : kReleaseOrder) (this->*release)();
}

void VornMactVxlanHelper::handleInitialized() {
  QTRACE(vxlanTrace(), 1, "VornMactVxlanHelper::handleInitialized");
  RingLog::log("VornMactVxlanHelper::handleInitialized");
  initialized_ = true;
  // From here on the map holds only what this run's VNI helper machine writes.
  if (hwVniMapConfig_) hwVniMapConfig_->configDelAll();

  // These five come first because the VXLAN machines take them as inputs; a machine created
  // earlier would be made with empty references.
  vxlanInfoIs("vxlanInfo");
  vtepConfigDirIs("vtepConfigDir");
  vtepStatusDirIs("vtepStatusDir");
  vtepGroupConfigDirIs("vtepGroupConfigDir");
  vtepGroupStatusDirIs("vtepGroupStatusDir");

  ixoVniHelperIs("ixoVxlanVniHelper");
  // The helper must exist, as its configuration and status are fetched through it. The map
  // configuration was emptied before this machine was made; emptying it afterwards would drop
  // entries the machine had written.
  vniHelperSmIs(ixoVniHelper_->config(), ixoVniHelper_->status(), hwVniMapConfig_, hwVniMapStatus_);
  ixoVtepHelperIs("ixoVtepHelper");
  // Takes ixoVtepHelper_ from the member, so the helper has to be made first; on an empty one the
  // machine would have no requests to answer.
  vtepHelperSmIs(rmacLearningConfig_, rmacLearningVornAclStatus_, rmacLearningVornL3Status_);

  ixoVxlanMacAddrSmIs();
  ixoVxlanBumStatusSmIs();
  ixoVxlanControllerMacAddrSmIs();
  ixoVxlanCentralSmIs();
  ixoVniSmIs();
  // The two entries are looked up once. An entry with key 1 that appears later reaches the VTEP
  // machine only through another ixoVtepSmIs call.
  const Ptr<Ixo::IxoTunnelStatus> tunnelStatus = tunnelStatusDir_ ? tunnelStatusDir_->entry(kTunnelKey) : nullptr;
  const Ptr<Ixo::IxoTunnelConfig> tunnelConfig = tunnelConfigDir_ ? tunnelConfigDir_->entry(kTunnelKey) : nullptr;
  ixoVtepSmIs(tunnelConfig, tunnelStatus);

  // Only once all six machines exist.
  ixoVniSm_->initializedIs(true);
  // The BUM status machine and the controller MAC address machine get no such call here.
  ixoVxlanMacAddrSm_->initializedIs(true);
  ixoVtepSm_->initializedIs(true);
  ixoVxlanCentralSm_->initializedIs(true);
}

// An absent directory gives an empty reference, which the BUM status and central machines then
// receive as input. The object is fetched on each call, so a different one in the directory makes
// their creators build anew.
Qor::Ptr<Vxlan::BumStatus> VornMactVxlanHelper::bumStatus() const {
  return vxlanHwStatusDir_ ? vxlanHwStatusDir_->bumStatus() : nullptr;
}

// Asking with another name replaces the child but rebuilds nothing that was made on the old one;
// each dependent machine changes over when its own creator runs again and sees the new pointer.
const Qor::Ptr<Ixo::VXLAN::IxoVxlanInfo>& VornMactVxlanHelper::vxlanInfoIs(const Qor::Name& name) {
  return namedChildIs(vxlanInfo_, name);
}

const Qor::Ptr<Ixo::VXLAN::VtepConfigDir>& VornMactVxlanHelper::vtepConfigDirIs(const Qor::Name& name) {
  return namedChildIs(vtepConfigDir_, name);
}

const Qor::Ptr<Ixo::VXLAN::VtepStatusDir>& VornMactVxlanHelper::vtepStatusDirIs(const Qor::Name& name) {
  return namedChildIs(vtepStatusDir_, name);
}

const Qor::Ptr<Ixo::VXLAN::VtepGroupConfigDir>& VornMactVxlanHelper::vtepGroupConfigDirIs(const Qor::Name& name) {
  return namedChildIs(vtepGroupConfigDir_, name);
}

const Qor::Ptr<Ixo::VXLAN::VtepGroupStatusDir>& VornMactVxlanHelper::vtepGroupStatusDirIs(const Qor::Name& name) {
  return namedChildIs(vtepGroupStatusDir_, name);
}

const Qor::Ptr<VornMactIxoHelperVni>& VornMactVxlanHelper::ixoVniHelperIs(const Qor::Name& name) {
  return namedChildIs(ixoVniHelper_, name);
}

// The helper's configuration and status come as arguments and not from ixoVniHelper_, so the
// caller decides which helper the machine serves.
const Qor::Ptr<VornMactHelperVniSm>& VornMactVxlanHelper::vniHelperSmIs(
    const Ptr<const IxoHelper::IxoHelperVniConfig>& helperVniConfig,
    const Ptr<IxoHelper::IxoHelperVniStatus>& helperVniStatus,
    const Ptr<Hardware::Vorn::VlanToVniMapConfig>& hwVniMapConfig,
    const Ptr<const Hardware::Vorn::VlanToVniMapStatus>& hwVniMapStatus) {
  return inputChildIs(vniHelperSm_, &vornMactHelperVniSmFactory, helperVniConfig, helperVniStatus, hwVniMapConfig,
                      hwVniMapStatus);
}

const Qor::Ptr<VornMactIxoHelperVtep>& VornMactVxlanHelper::ixoVtepHelperIs(const Qor::Name& name) {
  return namedChildIs(ixoVtepHelper_, name);
}

// The order matches the machine's inputs(): helper, configuration, ACL status, L3 status. The two
// statuses have the same type, so the compiler would not notice a swap.
const Qor::Ptr<VornMactHelperVtepSm>& VornMactVxlanHelper::vtepHelperSmIs(
    const Ptr<DataPlaneRemoteMacLearningConfig>& rmacLearningConfig,
    const Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornAclStatus,
    const Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornL3Status) {
  return inputChildIs(vtepHelperSm_, &vornMactHelperVtepSmFactory, ixoVtepHelper_, rmacLearningConfig,
                      rmacLearningVornAclStatus, rmacLearningVornL3Status);
}

const Qor::Ptr<Ixo::VXLAN::VxlanMacAddrSm>& VornMactVxlanHelper::ixoVxlanMacAddrSmIs() {
  return inputChildIs(ixoVxlanMacAddrSm_, Ixo::VXLAN::VxlanMacAddrSm::VxlanMacAddrSmIs, acsd_, vxlanInfo_,
                      vtiStatusDir_, vtepConfigDir_, vtepStatusDir_, vxlanConfigDir_, vxlanStatusDir_,
                      vxlanHwStatusDir_, remoteMacInfoDir_, mlagHostTable_, mlagStatus_, vtepGroupConfigDir_,
                      vtepGroupStatusDir_, l2RibOutput_, swTunnelIdManager_);
}

// Gets the BUM status object itself in place of the hardware status directory it comes from.
const Qor::Ptr<Ixo::VXLAN::VxlanBumStatusSm>& VornMactVxlanHelper::ixoVxlanBumStatusSmIs() {
  return inputChildIs(ixoVxlanBumStatusSm_, Ixo::VXLAN::VxlanBumStatusSm::VxlanBumStatusSmIs, acsd_, vxlanInfo_,
                      l2RibFloodSet_, vtiStatusDir_, vxlanStatusDir_, bumStatus());
}

// Of the children it takes only vxlanInfo_, so it does not depend on the VTEP directories or the
// helpers.
const Qor::Ptr<Ixo::VXLAN::VxlanControllerMacAddrSm>& VornMactVxlanHelper::ixoVxlanControllerMacAddrSmIs() {
  return inputChildIs(ixoVxlanControllerMacAddrSm_, Ixo::VXLAN::VxlanControllerMacAddrSm::VxlanControllerMacAddrSmIs,
                      acsd_, vxlanInfo_, vtiStatusDir_, controllerStatusBaseDir_, kprStateBaseDir_, kprStateClientView_,
                      vxlanHwStatusDir_, remoteMacInfoDir_, mlagStatus_, mlagVxlanStatus_);
}

// Receives both the hardware status directory and the BUM status taken from it, so a change of
// either pointer makes a new machine.
const Qor::Ptr<Ixo::VXLAN::VxlanCentralSm>& VornMactVxlanHelper::ixoVxlanCentralSmIs() {
  return inputChildIs(ixoVxlanCentralSm_, Ixo::VXLAN::VxlanCentralSm::VxlanCentralSmIs, acsd_, vxlanInfo_,
                      vtiStatusDir_, vxlanHwStatusDir_, bumStatus(), vxlanStatusDir_);
}

const Qor::Ptr<Ixo::VXLAN::VniSm>& VornMactVxlanHelper::ixoVniSmIs() {
  const Ptr<Ixo::VXLAN::IxoVniInfo> vniInfo = remoteMacInfoDir_ ? remoteMacInfoDir_->vniInfo() : nullptr;
  // The machine's factory is given the base-class reference, so the template deduces the base type
  // for this input as well.
  const Ptr<IxoHelper::IxoHelperVni> vniHelper = ixoVniHelper_;
  return inputChildIs(ixoVniSm_, Ixo::VXLAN::VniSm::VniSmIs, acsd_, vxlanInfo_, vniInfo, vtiStatusDir_,
                      vxlanHwStatusDir_, bridgingConfig_, vniHelper);
}

// The event object is reached in two steps, each of which passes emptiness on: without
// remoteMacInfoDir_ there is no vniInfo, hence no vtepEvent, and the machine is made with an empty
// reference there.
const Qor::Ptr<Ixo::VXLAN::VtepSm>& VornMactVxlanHelper::ixoVtepSmIs(const Ptr<Ixo::IxoTunnelConfig>& tunnelConfig,
                                                                     const Ptr<Ixo::IxoTunnelStatus>& tunnelStatus) {
  const Ptr<Ixo::VXLAN::IxoVniInfo> vniInfo = remoteMacInfoDir_ ? remoteMacInfoDir_->vniInfo() : nullptr;
  const Ptr<Ixo::VXLAN::VtepEvent> vtepEvent = vniInfo ? vniInfo->vtepEvent() : nullptr;
  const Ptr<IxoHelper::IxoHelperVtep> vtepHelper = ixoVtepHelper_;
  return inputChildIs(ixoVtepSm_, Ixo::VXLAN::VtepSm::VtepSmIs, acsd_, vxlanInfo_, vtiStatusDir_, vtepConfigDir_,
                      vtepStatusDir_, vxlanHwStatusDir_, vtepEvent, tunnelConfig, tunnelStatus, vtepHelper,
                      swTunnelIdManager_);
}

Qor::Ptr<VornMactVxlanHelper> vornMactVxlanHelperFactory(
    const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<IxoTypes::MacTable>& macTable,
    const Qor::Ptr<const Bridging::Config>& bridgingConfig, const Qor::Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir,
    const Qor::Ptr<Vxlan::VtiStatusDir>& vtiStatusDir, const Qor::Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir,
    const Qor::Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir, const Qor::Ptr<Ixo::IxoTunnelConfigDir>& tunnelConfigDir,
    const Qor::Ptr<Ixo::IxoTunnelStatusDir>& tunnelStatusDir,
    const Qor::Ptr<Hardware::Vorn::VlanToVniMapConfig>& hwVniMapConfig,
    const Qor::Ptr<const Hardware::Vorn::VlanToVniMapStatus>& hwVniMapStatus,
    const Qor::Ptr<Ixo::VXLAN::RemoteMacInfoDir>& remoteMacInfoDir,
    const Qor::Ptr<const Bridging::RemoteMacTable>& evpnMacTable, const Qor::Ptr<const L2Rib::HostOutput>& l2RibOutput,
    const Qor::Ptr<const Mlag::HostTable>& mlagHostTable,
    const Qor::Ptr<DataPlaneRemoteMacLearningConfig>& rmacLearningConfig,
    const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornAclStatus,
    const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornL3Status,
    const Qor::Ptr<const Qor::Dir>& controllerStatusBaseDir, const Qor::Ptr<const Qor::Dir>& kprStateBaseDir,
    const Qor::Ptr<VxlanController::KprStateClientViewV2>& kprStateClientView,
    const Qor::Ptr<const Mlag::Status>& mlagStatus, const Qor::Ptr<const Mlag::VxlanStatus>& mlagVxlanStatus,
    const Qor::Ptr<const L2Rib::FloodSetOutput>& l2RibFloodSet,
    const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager) {
  // The 25 arguments are passed in the constructor's order. Two neighbouring pairs share a type,
  // the two learning statuses and the two base directories, so a swap within a pair would compile.
  Qor::Ptr<VornMactVxlanHelper> helper = Qor::makePtr<VornMactVxlanHelper>(
      acsd, macTable, bridgingConfig, vxlanConfigDir, vtiStatusDir, vxlanHwStatusDir, vxlanStatusDir, tunnelConfigDir,
      tunnelStatusDir, hwVniMapConfig, hwVniMapStatus, remoteMacInfoDir, evpnMacTable, l2RibOutput, mlagHostTable,
      rmacLearningConfig, rmacLearningVornAclStatus, rmacLearningVornL3Status, controllerStatusBaseDir, kprStateBaseDir,
      kprStateClientView, mlagStatus, mlagVxlanStatus, l2RibFloodSet, swTunnelIdManager);
  // Set on the finished object, after the constructor has run the whole start-up.
  helper->hasNotificationActiveIs(true);
  return helper;
}

}  // namespace Hardware::VornMact
