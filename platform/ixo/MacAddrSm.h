// The forwarding-abstraction layer's generic MAC address state machine, as far as this agent
// needs it to run end to end. Once initialized it programs every configured static entry of
// the bridging configuration through the chip helper (addHost when the entry appears or
// changes, removeHost when it goes); reevaluateEntry decides one key again the same way. A
// static multicast or broadcast address is left alone unless manageStaticMulticast() says
// this machine manages them. Every change of an interface's presence in the common data calls
// handleIntf. A key the router MAC table holds is the router MAC's: no static entry is written
// or removed under it; once the key leaves the router MAC table, its configured static entry is
// decided again at the next turn of the loop. Once this process writes the bridging status
// (bridgingStatusWriterIs), it mirrors macTableIn into the learned hosts of the bridging
// status. processFlushReq asks the helper to flush an interface in a VLAN. A verification
// asked of the common data's verification data (doRequestVerify) runs the helper's
// handleVerify. Every call made to the machine is recorded, in order, for tests.
//
// Most inputs are only held: the stand-in reads the common data, macTableIn, the router MAC
// table, the bridging status and configuration, and the helper.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ixo/IxoBaseSm.h"
#include "platform/ixo/IxoCommonMulticastData.h"
#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/IxoHelperMacAddrSm.h"
#include "platform/ixo/MacTable.h"
#include "platform/ixo/RemoteMacInfoDir.h"
#include "platform/ixo/SwTunnelGroupIdManager.h"
#include "platform/ixo/VlanHelper.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/BridgingStatus.h"
#include "platform/state/Dot1x.h"
#include "platform/state/FastServerFailover.h"
#include "platform/state/HostTableFlushRequestDir.h"
#include "platform/state/Interface.h"
#include "platform/state/L2Rib.h"
#include "platform/state/Mlag.h"
#include "platform/state/RemoteMacTable.h"
#include "platform/state/Vxlan.h"

namespace Ixo {

class MacAddrSm : public IxoBaseSm {
 public:
  MacAddrSm(const Qor::Ptr<IxoCommonSmData>& acsd, const Qor::Ptr<IxoCommonMulticastData>& multicastData,
            const Qor::Ptr<IxoTypes::MacTable>& macTableIn, const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
            const Qor::Ptr<Bridging::Status>& bridgingStatus,
            const Qor::Ptr<Bridging::HostTableFlushRequestDir>& hostTableFlushRequestDir,
            const Qor::Ptr<const Bridging::Config>& bridgingConfig,
            const Qor::Ptr<const Interface::AllEthPhyIntfConfigDir>& ethPhyIntfConfigDir,
            const Qor::Ptr<const Interface::AllEthPhyIntfStatusDir>& ethPhyIntfStatusDir,
            const Qor::Ptr<VlanHelper>& vlanHelper, const Qor::Ptr<Mlag::HostTable>& mlagHostTable,
            const Qor::Ptr<const Mlag::Status>& mlagStatus, const Qor::Ptr<IxoHelper::IxoHelperMacAddrSm>& helper,
            const Qor::Ptr<const FastServerFailover::Status>& fsfStatus,
            const Qor::Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir,
            const Qor::Ptr<VXLAN::RemoteMacInfoDir>& remoteMacInfoDir,
            const Qor::Ptr<const Bridging::RemoteMacTable>& remoteMacTable,
            const Qor::Ptr<Dot1x::HostTable>& dot1xHostTable, const Qor::Ptr<const Dot1x::Status>& dot1xStatus,
            const Qor::Ptr<L2Rib::HostInput>& l2RibHostInput, const Qor::Ptr<const L2Rib::HostOutput>& l2RibHostOutput,
            const Qor::Ptr<SwTunnelGroupIdManager>& swTunnelGroupIdManager);
  ~MacAddrSm() override;
  const char* fwkType() const override { return "Ixo::MacAddrSm"; }

  // Starts the machine once: every configured static entry is decided.
  void initializedIs(bool initialized) override;
  // Mirrors macTableIn into the bridging status from now on (all of it at once), or stops.
  void bridgingStatusWriterIs(bool writer);
  bool bridgingStatusWriter() const { return bridgingStatusWriter_; }

  // A host flush: VLAN 0 is every VLAN; the empty interface is the whole VLAN.
  void processFlushReq(U16 vlan, Ovix::IntfId intf);
  // Decides the configured static entry of one key again.
  void reevaluateEntry(const Bridging::MacVlanPair& key);
  // An interface's presence changed (called for every change of the common data's
  // intfPresent); the stand-in does nothing more than record it.
  virtual void handleIntf(Ovix::IntfId intf);
  // Whether static multicast entries are managed by this machine.
  virtual bool manageStaticMulticast() const { return true; }

  // Every call made to the machine, in order, as "name(arguments)".
  const std::vector<std::string>& calls() const { return calls_; }

  const Qor::Ptr<IxoCommonSmData>& acsd() const { return acsd_; }
  const Qor::Ptr<IxoTypes::MacTable>& macTableIn() const { return macTableIn_; }
  const Qor::Ptr<Bridging::Status>& bridgingStatus() const { return bridgingStatus_; }
  const Qor::Ptr<const Bridging::Config>& bridgingConfig() const { return bridgingConfig_; }
  const Qor::Ptr<IxoHelper::IxoHelperMacAddrSm>& helper() const { return helper_; }
  // Keys programmed as configured static entries, with the entry type they were added with.
  const std::unordered_map<Bridging::MacVlanPair, Bridging::EntryType>& programmed() const { return programmed_; }

 protected:
  void callIs(std::string call) { calls_.push_back(std::move(call)); }

 private:
  class QorBridgingConfig;
  class QorCommonSmData;
  class QorFdbConfig;
  class QorMacTableIn;
  class QorRouterMacTable;
  class QorRouterMacTimer;
  class QorVerifyData;

  void handleFdbConfig(Bridging::Fid fid);
  void decideEntry(const Bridging::MacVlanPair& key);
  // Whether macTableIn holds the key as a configured static entry on a LAG.
  bool isConfiguredOnLagInMacTable(const Bridging::MacVlanPair& key) const;
  void mirrorMacEntry(const Bridging::MacVlanPair& key);
  void handleVerifyCount();
  // A key left the router MAC table: a configured static entry of the key is decided again.
  void handleRouterMacEntry(const Bridging::MacVlanPair& key);
  void handleRouterMacTimer();

  Qor::Ptr<IxoCommonSmData> acsd_;
  Qor::Ptr<IxoTypes::MacTable> macTableIn_;
  Qor::Ptr<const IxoTypes::MacTable> routerMacTable_;
  Qor::Ptr<Bridging::Status> bridgingStatus_;
  Qor::Ptr<const Bridging::Config> bridgingConfig_;
  Qor::Ptr<IxoHelper::IxoHelperMacAddrSm> helper_;
  std::vector<Qor::Ptr<const Qor::PtrInterface>> heldInputs_;
  std::unique_ptr<QorBridgingConfig> qorBridgingConfig_;
  std::unique_ptr<QorCommonSmData> qorCommonSmData_;
  std::unique_ptr<QorMacTableIn> qorMacTableIn_;
  std::unique_ptr<QorRouterMacTable> qorRouterMacTable_;
  std::unique_ptr<QorRouterMacTimer> qorRouterMacTimer_;
  std::unique_ptr<QorVerifyData> qorVerifyData_;
  std::unordered_map<Bridging::Fid, std::unique_ptr<QorFdbConfig>> qorFdbConfig_;
  std::unordered_map<Bridging::MacVlanPair, Bridging::EntryType> programmed_;
  // Keys that left the router MAC table since the timer last ran, in the order they left.
  std::vector<Bridging::MacVlanPair> routerMacGone_;
  std::vector<std::string> calls_;
  bool bridgingStatusWriter_ = false;
};

}  // namespace Ixo
