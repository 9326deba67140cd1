// The MAC address state machine of the Vorn chips: the layer's machine, plus the host flush
// handshake (each new request of "hardware/vorn/mact/hostFlushRequest" is flushed once and
// answered in "hardware/vorn/mact/hostFlushReport" with the time of the request handled),
// the re-evaluation of the configured static entries of an interface that came or went, and
// the answer that static multicast entries are not managed here. It writes only the report
// directory; hardware changes go through the chip helper.
#pragma once

#include <memory>

#include "platform/ixo/MacAddrSm.h"
#include "platform/state/VornMactState.h"

namespace Hardware::VornMact {

class VornMacAddrSm : public Ixo::MacAddrSm {
 public:
  // The layer's machine gets the first twenty inputs (its two 802.1X inputs null), is marked
  // initialized, and then every stored request is examined once and orphan reports go.
  VornMacAddrSm(const Qor::Ptr<Ixo::IxoCommonSmData>& acsd,
                const Qor::Ptr<Ixo::IxoCommonMulticastData>& multicastData,
                const Qor::Ptr<IxoTypes::MacTable>& macTableIn,
                const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
                const Qor::Ptr<Bridging::Status>& bridgingStatus,
                const Qor::Ptr<Bridging::HostTableFlushRequestDir>& hostTableFlushRequestDir,
                const Qor::Ptr<const Bridging::Config>& bridgingConfig,
                const Qor::Ptr<const Interface::AllEthPhyIntfConfigDir>& ethPhyIntfConfigDir,
                const Qor::Ptr<const Interface::AllEthPhyIntfStatusDir>& ethPhyIntfStatusDir,
                const Qor::Ptr<Ixo::VlanHelper>& vlanHelper, const Qor::Ptr<Mlag::HostTable>& mlagHostTable,
                const Qor::Ptr<const Mlag::Status>& mlagStatus,
                const Qor::Ptr<IxoHelper::IxoHelperMacAddrSm>& helper,
                const Qor::Ptr<const FastServerFailover::Status>& fsfStatus,
                const Qor::Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir,
                const Qor::Ptr<Ixo::VXLAN::RemoteMacInfoDir>& remoteMacInfoDir,
                const Qor::Ptr<const Bridging::RemoteMacTable>& remoteMacTable,
                const Qor::Ptr<L2Rib::HostInput>& l2RibHostInput,
                const Qor::Ptr<const L2Rib::HostOutput>& l2RibHostOutput,
                const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelGroupIdManager,
                const Qor::Ptr<const HostFlushRequestDir>& hostFlushRequestDir,
                const Qor::Ptr<HostFlushReportDir>& hostFlushReportDir);
  // Made with its notification active, so that its reactors forward; takes the constructor's
  // inputs.
  template <class... Inputs>
  static Qor::Ptr<VornMacAddrSm> VornMacAddrSmIs(const Inputs&... inputs) {
    Qor::Ptr<VornMacAddrSm> sm = Qor::makePtr<VornMacAddrSm>(inputs...);
    sm->hasNotificationActiveIs(true);
    return sm;
  }
  ~VornMacAddrSm() override;
  const char* fwkType() const override { return "Hardware::VornMact::VornMacAddrSm"; }

  // The layer's own interface handling first; then, for a named interface, its static entries.
  void handleIntf(Ovix::IntfId intf) override;
  bool manageStaticMulticast() const override { return false; }

  void smInit();
  // Decides again every configured static entry on the interface, in every FID.
  void handleStaticMacOir(Ovix::IntfId intf);
  // Serves the request stored under the key (its own key field is not read): a request whose
  // time is positive and later than the key's report is flushed and reported; no request
  // deletes the report.
  void handleHostFlushRequest(const HostFlushKey& key);
  // Every stored request, then every report whose request is gone.
  void handleHostFlushRequest();

  const Qor::Ptr<const HostFlushRequestDir>& hostFlushRequestDir() const { return hostFlushRequestDir_; }
  const Qor::Ptr<HostFlushReportDir>& hostFlushReportDir() const { return hostFlushReportDir_; }

 private:
  class QorHostFlushRequestDir;

  Qor::Ptr<const HostFlushRequestDir> hostFlushRequestDir_;
  Qor::Ptr<HostFlushReportDir> hostFlushReportDir_;
  std::unique_ptr<QorHostFlushRequestDir> qorHostFlushRequestDir_;
};

}  // namespace Hardware::VornMact
