// Connects the forwarding-abstraction layer's VXLAN machines to the chip family, once, from
// its constructor: it empties the chip VLAN-to-VNI map configuration (so that the map holds
// only what this run's VNI helper machine writes), creates the VXLAN information and the four
// VTEP and VTEP-group directories those machines share, the chip family's VNI and VTEP
// helpers with their machines, and the six VXLAN machines through the layer's factories, of
// which it marks four initialized. It has no reactors and no timers; the machines it made run
// by themselves. The poller reads remoteMacInfoDir and ixoVtepHelper through it.
//
// Every input must be present, as the agent core mounts or creates them all first; a tunnel
// directory without an entry with key 1 gives the VTEP machine an empty reference there.
#pragma once

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoTunnel.h"
#include "platform/ixo/IxoVxlanInfo.h"
#include "platform/ixo/MacTable.h"
#include "platform/ixo/RemoteMacInfoDir.h"
#include "platform/ixo/SwTunnelGroupIdManager.h"
#include "platform/ixo/VniSm.h"
#include "platform/ixo/VtepDirs.h"
#include "platform/ixo/VtepSm.h"
#include "platform/ixo/VxlanBumStatusSm.h"
#include "platform/ixo/VxlanCentralSm.h"
#include "platform/ixo/VxlanControllerMacAddrSm.h"
#include "platform/ixo/VxlanMacAddrSm.h"
#include "platform/qor/Dir.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/DataPlaneRemoteMacLearning.h"
#include "platform/state/L2Rib.h"
#include "platform/state/Mlag.h"
#include "platform/state/RemoteMacTable.h"
#include "platform/state/VlanToVniMapConfig.h"
#include "platform/state/VlanToVniMapStatus.h"
#include "platform/state/Vxlan.h"
#include "vxlan/VornMactHelperVniSm.h"
#include "vxlan/VornMactHelperVtepSm.h"
#include "vxlan/VornMactIxoHelperVni.h"
#include "vxlan/VornMactIxoHelperVtep.h"

namespace Hardware::VornMact {

// Holds two groups of references: the inputs, which the constructor sets and no method replaces,
// and the children, which the Is methods set and the Del methods clear. The accessors return
// references to the members, so a caller that needs a child beyond its release or replacement has
// to copy the Ptr.
class VornMactVxlanHelper : public Qor::PtrInterface {
 public:
  // Short form for use within the class scope. The member definitions outside the class still
  // spell Qor::Ptr in their leading return types, since the class scope is not yet open at that
  // point.
  template <class T>
  using Ptr = Qor::Ptr<T>;

  // Returns only after start-up has run, so the children are made from the inputs as they stand at
  // this moment.
  VornMactVxlanHelper(
      const Ptr<Ixo::IxoCommonSmData>& acsd, const Ptr<IxoTypes::MacTable>& macTable,
      const Ptr<const Bridging::Config>& bridgingConfig, const Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir,
      const Ptr<Vxlan::VtiStatusDir>& vtiStatusDir, const Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir,
      const Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir, const Ptr<Ixo::IxoTunnelConfigDir>& tunnelConfigDir,
      const Ptr<Ixo::IxoTunnelStatusDir>& tunnelStatusDir,
      const Ptr<Hardware::Vorn::VlanToVniMapConfig>& hwVniMapConfig,
      const Ptr<const Hardware::Vorn::VlanToVniMapStatus>& hwVniMapStatus,
      const Ptr<Ixo::VXLAN::RemoteMacInfoDir>& remoteMacInfoDir,
      const Ptr<const Bridging::RemoteMacTable>& evpnMacTable, const Ptr<const L2Rib::HostOutput>& l2RibOutput,
      const Ptr<const Mlag::HostTable>& mlagHostTable, const Ptr<DataPlaneRemoteMacLearningConfig>& rmacLearningConfig,
      const Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornAclStatus,
      const Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornL3Status,
      const Ptr<const Qor::Dir>& controllerStatusBaseDir, const Ptr<const Qor::Dir>& kprStateBaseDir,
      const Ptr<VxlanController::KprStateClientViewV2>& kprStateClientView, const Ptr<const Mlag::Status>& mlagStatus,
      const Ptr<const Mlag::VxlanStatus>& mlagVxlanStatus, const Ptr<const L2Rib::FloodSetOutput>& l2RibFloodSet,
      const Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager);
  // Releases the children in declaration order, vxlanInfo first and ixoVtepSm last.
  ~VornMactVxlanHelper() override;
  const char* fwkType() const override { return "Hardware::VornMact::VornMactVxlanHelper"; }

  // Start-up; run once by the constructor.
  void handleInitialized();

  // Inputs.
  const Ptr<Ixo::IxoCommonSmData>& acsd() const { return acsd_; }
  const Ptr<IxoTypes::MacTable>& macTable() const { return macTable_; }
  const Ptr<const Bridging::Config>& bridgingConfig() const { return bridgingConfig_; }
  const Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir() const { return vxlanConfigDir_; }
  const Ptr<Vxlan::VtiStatusDir>& vtiStatusDir() const { return vtiStatusDir_; }
  const Ptr<Vxlan::VxlanHwStatusDir>& vxlanHwStatusDir() const { return vxlanHwStatusDir_; }
  const Ptr<Vxlan::VxlanStatusDir>& vxlanStatusDir() const { return vxlanStatusDir_; }
  const Ptr<Ixo::IxoTunnelConfigDir>& tunnelConfigDir() const { return tunnelConfigDir_; }
  const Ptr<Ixo::IxoTunnelStatusDir>& tunnelStatusDir() const { return tunnelStatusDir_; }
  const Ptr<Hardware::Vorn::VlanToVniMapConfig>& hwVniMapConfig() const { return hwVniMapConfig_; }
  const Ptr<const Hardware::Vorn::VlanToVniMapStatus>& hwVniMapStatus() const { return hwVniMapStatus_; }
  const Ptr<Ixo::VXLAN::RemoteMacInfoDir>& remoteMacInfoDir() const { return remoteMacInfoDir_; }
  const Ptr<const Bridging::RemoteMacTable>& evpnMacTable() const { return evpnMacTable_; }
  const Ptr<const L2Rib::HostOutput>& l2RibOutput() const { return l2RibOutput_; }
  const Ptr<const Mlag::HostTable>& mlagHostTable() const { return mlagHostTable_; }
  const Ptr<DataPlaneRemoteMacLearningConfig>& rmacLearningConfig() const { return rmacLearningConfig_; }
  const Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornAclStatus() const {
    return rmacLearningVornAclStatus_;
  }
  const Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornL3Status() const {
    return rmacLearningVornL3Status_;
  }
  const Ptr<const Qor::Dir>& controllerStatusBaseDir() const { return controllerStatusBaseDir_; }
  const Ptr<const Qor::Dir>& kprStateBaseDir() const { return kprStateBaseDir_; }
  const Ptr<VxlanController::KprStateClientViewV2>& kprStateClientView() const { return kprStateClientView_; }
  const Ptr<const Mlag::Status>& mlagStatus() const { return mlagStatus_; }
  const Ptr<const Mlag::VxlanStatus>& mlagVxlanStatus() const { return mlagVxlanStatus_; }
  const Ptr<const L2Rib::FloodSetOutput>& l2RibFloodSet() const { return l2RibFloodSet_; }
  const Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager() const { return swTunnelIdManager_; }

  // Children.
  const Ptr<Ixo::VXLAN::IxoVxlanInfo>& vxlanInfo() const { return vxlanInfo_; }
  // Empty once the matching releaser has run, until the creator is called again; this holds for
  // the other child accessors too.
  const Ptr<Ixo::VXLAN::VtepConfigDir>& vtepConfigDir() const { return vtepConfigDir_; }
  const Ptr<Ixo::VXLAN::VtepStatusDir>& vtepStatusDir() const { return vtepStatusDir_; }
  const Ptr<Ixo::VXLAN::VtepGroupConfigDir>& vtepGroupConfigDir() const { return vtepGroupConfigDir_; }
  const Ptr<Ixo::VXLAN::VtepGroupStatusDir>& vtepGroupStatusDir() const { return vtepGroupStatusDir_; }
  const Ptr<VornMactIxoHelperVni>& ixoVniHelper() const { return ixoVniHelper_; }
  const Ptr<VornMactHelperVniSm>& vniHelperSm() const { return vniHelperSm_; }
  const Ptr<VornMactIxoHelperVtep>& ixoVtepHelper() const { return ixoVtepHelper_; }
  const Ptr<VornMactHelperVtepSm>& vtepHelperSm() const { return vtepHelperSm_; }
  const Ptr<Ixo::VXLAN::VxlanMacAddrSm>& ixoVxlanMacAddrSm() const { return ixoVxlanMacAddrSm_; }
  const Ptr<Ixo::VXLAN::VxlanControllerMacAddrSm>& ixoVxlanControllerMacAddrSm() const {
    return ixoVxlanControllerMacAddrSm_;
  }
  const Ptr<Ixo::VXLAN::VxlanBumStatusSm>& ixoVxlanBumStatusSm() const { return ixoVxlanBumStatusSm_; }
  const Ptr<Ixo::VXLAN::VxlanCentralSm>& ixoVxlanCentralSm() const { return ixoVxlanCentralSm_; }
  const Ptr<Ixo::VXLAN::VniSm>& ixoVniSm() const { return ixoVniSm_; }
  const Ptr<Ixo::VXLAN::VtepSm>& ixoVtepSm() const { return ixoVtepSm_; }
  // Turns true at the beginning of start-up, before the children are made, and does not go back to
  // false when children are released.
  bool initialized() const { return initialized_; }

  // Creators: each keeps an existing child of the same name or the same inputs. The
  // argument-less ones take their inputs from the helper's attributes.
  const Ptr<Ixo::VXLAN::IxoVxlanInfo>& vxlanInfoIs(const Qor::Name& name);
  const Ptr<Ixo::VXLAN::VtepConfigDir>& vtepConfigDirIs(const Qor::Name& name);
  const Ptr<Ixo::VXLAN::VtepStatusDir>& vtepStatusDirIs(const Qor::Name& name);
  const Ptr<Ixo::VXLAN::VtepGroupConfigDir>& vtepGroupConfigDirIs(const Qor::Name& name);
  const Ptr<Ixo::VXLAN::VtepGroupStatusDir>& vtepGroupStatusDirIs(const Qor::Name& name);
  // After a change of name, vniHelperSm still serves the old helper and ixoVniSm still works with
  // it. Call vniHelperSmIs with the new helper's configuration and status, and ixoVniSmIs, to move
  // both over.
  const Ptr<VornMactIxoHelperVni>& ixoVniHelperIs(const Qor::Name& name);
  // Pass the configuration and status of one and the same helper: the machine reads requests from
  // the first and reports on them in the second.
  const Ptr<VornMactHelperVniSm>& vniHelperSmIs(const Ptr<const IxoHelper::IxoHelperVniConfig>& helperVniConfig,
                                                const Ptr<IxoHelper::IxoHelperVniStatus>& helperVniStatus,
                                                const Ptr<Hardware::Vorn::VlanToVniMapConfig>& hwVniMapConfig,
                                                const Ptr<const Hardware::Vorn::VlanToVniMapStatus>& hwVniMapStatus);
  // Two machines depend on this helper: ixoVtepSm, which is handed it, and vtepHelperSm, which
  // answers the requests raised on it. After a change of name both have to be made again, or
  // requests on the new helper find no one to answer them.
  const Ptr<VornMactIxoHelperVtep>& ixoVtepHelperIs(const Qor::Name& name);
  // Makes the machine on ixoVtepHelper.
  const Ptr<VornMactHelperVtepSm>& vtepHelperSmIs(
      const Ptr<DataPlaneRemoteMacLearningConfig>& rmacLearningConfig,
      const Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornAclStatus,
      const Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornL3Status);
  // Needs vxlanInfo and all four VTEP and VTEP-group directories to exist.
  const Ptr<Ixo::VXLAN::VxlanMacAddrSm>& ixoVxlanMacAddrSmIs();
  // Needs vxlanInfo; the other inputs come from the constructor.
  const Ptr<Ixo::VXLAN::VxlanBumStatusSm>& ixoVxlanBumStatusSmIs();
  const Ptr<Ixo::VXLAN::VxlanControllerMacAddrSm>& ixoVxlanControllerMacAddrSmIs();
  const Ptr<Ixo::VXLAN::VxlanCentralSm>& ixoVxlanCentralSmIs();
  // Needs vxlanInfo and ixoVniHelper to exist.
  const Ptr<Ixo::VXLAN::VniSm>& ixoVniSmIs();
  // The one creator among the six VXLAN machines that takes arguments. Either may be empty; a
  // later call with a different entry replaces the machine, and the new one is not marked
  // initialized by this call.
  const Ptr<Ixo::VXLAN::VtepSm>& ixoVtepSmIs(const Ptr<Ixo::IxoTunnelConfig>& tunnelConfig,
                                             const Ptr<Ixo::IxoTunnelStatus>& tunnelStatus);

  // Releasers.
  void vxlanInfoDel() { vxlanInfo_ = nullptr; }
  // A releaser drops this object's reference and touches no dependent, so a child that a machine
  // still refers to can live on. A second call finds the member empty and changes nothing.
  void vtepConfigDirDel() { vtepConfigDir_ = nullptr; }
  void vtepStatusDirDel() { vtepStatusDir_ = nullptr; }
  void vtepGroupConfigDirDel() { vtepGroupConfigDir_ = nullptr; }
  void vtepGroupStatusDirDel() { vtepGroupStatusDir_ = nullptr; }
  void ixoVniHelperDel() { ixoVniHelper_ = nullptr; }
  void vniHelperSmDel() { vniHelperSm_ = nullptr; }
  void ixoVtepHelperDel() { ixoVtepHelper_ = nullptr; }
  // When the last reference goes, the machine's reactors go with it, and requests on ixoVtepHelper
  // wait. A machine made later acknowledges pending hardware-init and clean-up requests from its
  // constructor.
  void vtepHelperSmDel() { vtepHelperSm_ = nullptr; }
  void ixoVxlanMacAddrSmDel() { ixoVxlanMacAddrSm_ = nullptr; }
  void ixoVxlanControllerMacAddrSmDel() { ixoVxlanControllerMacAddrSm_ = nullptr; }
  void ixoVxlanBumStatusSmDel() { ixoVxlanBumStatusSm_ = nullptr; }
  void ixoVxlanCentralSmDel() { ixoVxlanCentralSm_ = nullptr; }
  void ixoVniSmDel() { ixoVniSm_ = nullptr; }
  void ixoVtepSmDel() { ixoVtepSm_ = nullptr; }

 private:
  // The BUM status of the VXLAN hardware status directory.
  Ptr<Vxlan::BumStatus> bumStatus() const;

  // First input of all six VXLAN machines.
  Ptr<Ixo::IxoCommonSmData> acsd_;
  Ptr<IxoTypes::MacTable> macTable_;
  // Handed to the VNI machine only.
  Ptr<const Bridging::Config> bridgingConfig_;
  // Handed to the MAC address machine only.
  Ptr<Vxlan::VxlanConfigDir> vxlanConfigDir_;
  // Handed to all six VXLAN machines.
  Ptr<Vxlan::VtiStatusDir> vtiStatusDir_;
  // Reaches five of the six machines as a directory; the BUM status machine gets only the BUM
  // status inside it.
  Ptr<Vxlan::VxlanHwStatusDir> vxlanHwStatusDir_;
  // Shared by the MAC address, BUM status and central machines.
  Ptr<Vxlan::VxlanStatusDir> vxlanStatusDir_;
  // Serves only to look up the entry with key 1 at start-up; the VTEP machine gets that entry and
  // not the directory. The same goes for the status directory below.
  Ptr<Ixo::IxoTunnelConfigDir> tunnelConfigDir_;
  Ptr<Ixo::IxoTunnelStatusDir> tunnelStatusDir_;
  // Writable because start-up empties it and vniHelperSm then fills it.
  Ptr<Hardware::Vorn::VlanToVniMapConfig> hwVniMapConfig_;
  // Const: vniHelperSm follows the chip's status through it and writes only the map configuration.
  Ptr<const Hardware::Vorn::VlanToVniMapStatus> hwVniMapStatus_;
  // Goes whole to the MAC address and controller MAC address machines; the VNI and VTEP machines
  // get only the vniInfo, or its vtepEvent, found through it.
  Ptr<Ixo::VXLAN::RemoteMacInfoDir> remoteMacInfoDir_;
  Ptr<const Bridging::RemoteMacTable> evpnMacTable_;
  Ptr<const L2Rib::HostOutput> l2RibOutput_;
  Ptr<const Mlag::HostTable> mlagHostTable_;
  // Writable because vtepHelperSm turns learning requests into its enabled flag.
  Ptr<DataPlaneRemoteMacLearningConfig> rmacLearningConfig_;
  // This and the L3 status below both have to match the flag before vtepHelperSm acknowledges a
  // learning request.
  Ptr<const DataPlaneRemoteMacLearningStatus> rmacLearningVornAclStatus_;
  Ptr<const DataPlaneRemoteMacLearningStatus> rmacLearningVornL3Status_;
  // This, kprStateBaseDir_ and kprStateClientView_ go to the controller MAC address machine only.
  Ptr<const Qor::Dir> controllerStatusBaseDir_;
  Ptr<const Qor::Dir> kprStateBaseDir_;
  Ptr<VxlanController::KprStateClientViewV2> kprStateClientView_;
  // Shared by the MAC address and controller MAC address machines, whereas mlagVxlanStatus_ goes
  // to the latter alone.
  Ptr<const Mlag::Status> mlagStatus_;
  Ptr<const Mlag::VxlanStatus> mlagVxlanStatus_;
  // Handed to the BUM status machine only.
  Ptr<const L2Rib::FloodSetOutput> l2RibFloodSet_;
  // One manager for both the MAC address and the VTEP machine, so the two work with the same
  // object.
  Ptr<Ixo::SwTunnelGroupIdManager> swTunnelIdManager_;

  // Second input of all six VXLAN machines, so replacing it means calling all six creators again.
  Ptr<Ixo::VXLAN::IxoVxlanInfo> vxlanInfo_;
  // The MAC address and VTEP machines share this directory and the status directory below; both
  // have to be made on the same pair to see each other's entries.
  Ptr<Ixo::VXLAN::VtepConfigDir> vtepConfigDir_;
  Ptr<Ixo::VXLAN::VtepStatusDir> vtepStatusDir_;
  // This and the group status directory go to the MAC address machine only.
  Ptr<Ixo::VXLAN::VtepGroupConfigDir> vtepGroupConfigDir_;
  Ptr<Ixo::VXLAN::VtepGroupStatusDir> vtepGroupStatusDir_;
  Ptr<VornMactIxoHelperVni> ixoVniHelper_;
  Ptr<VornMactHelperVniSm> vniHelperSm_;
  Ptr<VornMactIxoHelperVtep> ixoVtepHelper_;
  Ptr<VornMactHelperVtepSm> vtepHelperSm_;
  Ptr<Ixo::VXLAN::VxlanMacAddrSm> ixoVxlanMacAddrSm_;
  // Declared before the BUM status machine but created after it. The release order follows the
  // declarations, not the creation.
  Ptr<Ixo::VXLAN::VxlanControllerMacAddrSm> ixoVxlanControllerMacAddrSm_;
  Ptr<Ixo::VXLAN::VxlanBumStatusSm> ixoVxlanBumStatusSm_;
  Ptr<Ixo::VXLAN::VxlanCentralSm> ixoVxlanCentralSm_;
  Ptr<Ixo::VXLAN::VniSm> ixoVniSm_;
  // Last to be released, after the helper and the directories it was made with have lost this
  // object's reference.
  Ptr<Ixo::VXLAN::VtepSm> ixoVtepSm_;
  bool initialized_ = false;
};

// Makes the helper and then turns its notifications on; an object made directly through the
// constructor has not had that second step.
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
    const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelIdManager);

}  // namespace Hardware::VornMact
