// The 25 inputs of the VXLAN helper, each a distinct entity (inputs of the same type are told
// apart by identity), and the helper made from them.
#pragma once

#include "platform/qor/Ptr.h"
#include "vxlan/VornMactVxlanHelper.h"

// Each member is built by its default initialiser, in declaration order, so a member that uses
// another must be declared after it. Members are held by pointer, so a test can change an input
// through the world and reach the same entity it passes to the helper.
struct VxlanWorld {
  // Builds an entity from its name alone and marks its notifications active before anyone holds
  // it. A type whose constructor needs something else cannot go through here.
  template <class T>
  static Qor::Ptr<T> make(const char* name) {
    Qor::Ptr<T> p = Qor::makePtr<T>(name);
    p->hasNotificationActiveIs(true);
    return p;
  }

  Qor::Ptr<Ixo::IxoCommonSmData> acsd = make<Ixo::IxoCommonSmData>("acsd");
  Qor::Ptr<IxoTypes::MacTable> macTable = make<IxoTypes::MacTable>("macTableIn");
  Qor::Ptr<Bridging::Config> bridgingConfig = make<Bridging::Config>("bridgingConfig");
  Qor::Ptr<Vxlan::VxlanConfigDir> vxlanConfigDir = make<Vxlan::VxlanConfigDir>("vxlanConfigDir");
  Qor::Ptr<Vxlan::VtiStatusDir> vtiStatusDir = make<Vxlan::VtiStatusDir>("vtiStatusDir");
  Qor::Ptr<Vxlan::VxlanHwStatusDir> vxlanHwStatusDir = make<Vxlan::VxlanHwStatusDir>("vxlanHwStatusDir");
  Qor::Ptr<Vxlan::VxlanStatusDir> vxlanStatusDir = make<Vxlan::VxlanStatusDir>("vxlanStatusDir");
  Qor::Ptr<Ixo::IxoTunnelConfigDir> tunnelConfigDir = make<Ixo::IxoTunnelConfigDir>("tunnelConfigDir");
  Qor::Ptr<Ixo::IxoTunnelStatusDir> tunnelStatusDir = make<Ixo::IxoTunnelStatusDir>("tunnelStatusDir");
  Qor::Ptr<Hardware::Vorn::VlanToVniMapConfig> hwVniMapConfig = make<Hardware::Vorn::VlanToVniMapConfig>("vniConfig");
  Qor::Ptr<Hardware::Vorn::VlanToVniMapStatus> hwVniMapStatus = make<Hardware::Vorn::VlanToVniMapStatus>("vniStatus");
  // Needs its own maker because this directory gets two children before use.
  Qor::Ptr<Ixo::VXLAN::RemoteMacInfoDir> remoteMacInfoDir = makeRemoteMacInfoDir();
  Qor::Ptr<Bridging::RemoteMacTable> evpnMacTable = make<Bridging::RemoteMacTable>("IpRib");
  Qor::Ptr<L2Rib::HostOutput> l2RibOutput = make<L2Rib::HostOutput>("hostOutput");
  Qor::Ptr<Mlag::HostTable> mlagHostTableAfterCodef = make<Mlag::HostTable>("mlagHostTableAfterCodef");
  Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningConfig> rmacLearningConfig =
      make<Hardware::VornMact::DataPlaneRemoteMacLearningConfig>("rmacLearningConfig");
  // Same type as l3Status below, so swapping the two in a call still compiles; their names differ
  // to tell them apart.
  Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus> aclStatus =
      make<Hardware::VornMact::DataPlaneRemoteMacLearningStatus>("rmacLearningVornAclStatus");
  Qor::Ptr<Hardware::VornMact::DataPlaneRemoteMacLearningStatus> l3Status =
      make<Hardware::VornMact::DataPlaneRemoteMacLearningStatus>("rmacLearningVornL3Status");
  Qor::Ptr<Qor::Dir> controllerStatusBaseDir = make<Qor::Dir>("vni");
  Qor::Ptr<Qor::Dir> kprStateBaseDir = make<Qor::Dir>("kprState");
  Qor::Ptr<VxlanController::KprStateClientViewV2> kprStateClientView =
      make<VxlanController::KprStateClientViewV2>("kprStateClientView");
  Qor::Ptr<Mlag::Status> mlagStatus = make<Mlag::Status>("mlagStatus");
  Qor::Ptr<Mlag::VxlanStatus> mlagVxlanStatus = make<Mlag::VxlanStatus>("mlagVxlanStatus");
  Qor::Ptr<L2Rib::FloodSetOutput> l2RibFloodSet = make<L2Rib::FloodSetOutput>("floodOutput");
  // Takes acsd instead of a name, so it bypasses make() and its activation step. It must stay
  // below acsd, or it would be given a pointer not yet initialised.
  Qor::Ptr<Ixo::SwTunnelGroupIdManager> swTunnelGroupIdManager = Qor::makePtr<Ixo::SwTunnelGroupIdManager>(acsd);

  // Static and free of member access, since it runs while the world is still being constructed.
  static Qor::Ptr<Ixo::VXLAN::RemoteMacInfoDir> makeRemoteMacInfoDir() {
    Qor::Ptr<Ixo::VXLAN::RemoteMacInfoDir> d = make<Ixo::VXLAN::RemoteMacInfoDir>("remoteMacInfoDir");
    d->vniInfoIs("vniInfo");
    d->receivedHostTableIs("receivedHostTable");
    return d;
  }

  // Arguments are matched by position. The compiler cannot catch a swap within the pairs aclStatus
  // and l3Status, or controllerStatusBaseDir and kprStateBaseDir, so keep the factory's order.
  Qor::Ptr<Hardware::VornMact::VornMactVxlanHelper> helper() const {
    return Hardware::VornMact::vornMactVxlanHelperFactory(
        acsd, macTable, bridgingConfig, vxlanConfigDir, vtiStatusDir, vxlanHwStatusDir, vxlanStatusDir, tunnelConfigDir,
        tunnelStatusDir, hwVniMapConfig, hwVniMapStatus, remoteMacInfoDir, evpnMacTable, l2RibOutput,
        mlagHostTableAfterCodef, rmacLearningConfig, aclStatus, l3Status, controllerStatusBaseDir, kprStateBaseDir,
        kprStateClientView, mlagStatus, mlagVxlanStatus, l2RibFloodSet, swTunnelGroupIdManager);
  }
};
