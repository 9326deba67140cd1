/*
 * Extends the layer's MAC address machine with a flush handshake and with re-evaluation of static
 * hosts. A request notification, or the sweep made at construction, reaches the keyed
 * handleHostFlushRequest, which flushes when the request is later than the report and then stores
 * the request's time as the report. That stored time is the record of what has been handled, so a
 * repeated notification does not flush again. An interface event goes through the base class first
 * and then re-decides the configured hosts on that interface.
 */
#include "macaddr/VornMacAddrSm.h"

#include "macaddr/MacAddrTrace.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {

class VornMacAddrSm::QorHostFlushRequestDir : public Qor::Reactor<const HostFlushRequestDir> {
 public:
  QorHostFlushRequestDir(VornMacAddrSm* owner, const Qor::Ptr<const HostFlushRequestDir>& dir)
      : Qor::Reactor<const HostFlushRequestDir>(owner, dir), owner_(owner) {}
  void onFlushRequest(const HostFlushKey& key) override { owner_->handleHostFlushRequest(key); }

 private:
  VornMacAddrSm* owner_;  // not owned
};

namespace {

// A stored value equal to the default request counts as no request.
bool isNoRequest(const HostFlushRequest* request) { return request == nullptr || *request == HostFlushRequest{}; }

}  // namespace

VornMacAddrSm::VornMacAddrSm(
    const Qor::Ptr<Ixo::IxoCommonSmData>& acsd, const Qor::Ptr<Ixo::IxoCommonMulticastData>& multicastData,
    const Qor::Ptr<IxoTypes::MacTable>& macTableIn, const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
    const Qor::Ptr<Bridging::Status>& bridgingStatus,
    const Qor::Ptr<Bridging::HostTableFlushRequestDir>& hostTableFlushRequestDir,
    const Qor::Ptr<const Bridging::Config>& bridgingConfig,
    const Qor::Ptr<const Interface::AllEthPhyIntfConfigDir>& ethPhyIntfConfigDir,
    const Qor::Ptr<const Interface::AllEthPhyIntfStatusDir>& ethPhyIntfStatusDir,
    const Qor::Ptr<Ixo::VlanHelper>& vlanHelper, const Qor::Ptr<Mlag::HostTable>& mlagHostTable,
    const Qor::Ptr<const Mlag::Status>& mlagStatus, const Qor::Ptr<IxoHelper::IxoHelperMacAddrSm>& helper,
    const Qor::Ptr<const FastServerFailover::Status>& fsfStatus, const Qor::Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir,
    const Qor::Ptr<Ixo::VXLAN::RemoteMacInfoDir>& remoteMacInfoDir,
    const Qor::Ptr<const Bridging::RemoteMacTable>& remoteMacTable, const Qor::Ptr<L2Rib::HostInput>& l2RibHostInput,
    const Qor::Ptr<const L2Rib::HostOutput>& l2RibHostOutput,
    const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelGroupIdManager,
    const Qor::Ptr<const HostFlushRequestDir>& hostFlushRequestDir,
    const Qor::Ptr<HostFlushReportDir>& hostFlushReportDir)
    : Ixo::MacAddrSm(acsd, multicastData, macTableIn, routerMacTable, bridgingStatus, hostTableFlushRequestDir,
                     bridgingConfig, ethPhyIntfConfigDir, ethPhyIntfStatusDir, vlanHelper, mlagHostTable, mlagStatus,
                     helper, fsfStatus, vxlanConfigDir, remoteMacInfoDir, remoteMacTable, nullptr, nullptr,
                     l2RibHostInput, l2RibHostOutput, swTunnelGroupIdManager),
      hostFlushRequestDir_(hostFlushRequestDir),
      hostFlushReportDir_(hostFlushReportDir) {
  // With no request directory there is no reactor, and smInit then treats every stored report as
  // an orphan and deletes it.
  if (hostFlushRequestDir_) {
    qorHostFlushRequestDir_ = std::make_unique<QorHostFlushRequestDir>(this, hostFlushRequestDir_);
  }
  // Has to precede smInit, which can already run flushes through the base machine.
  initializedIs(true);
  smInit();
}

// Defined here because unique_ptr needs the complete QorHostFlushRequestDir to delete it, and the
// header only declares that class.
VornMacAddrSm::~VornMacAddrSm() = default;

void VornMacAddrSm::smInit() {
  QTRACE(macAddrSmTrace(), 1, "VornMacAddrSm::smInit");
  handleHostFlushRequest();
}

void VornMacAddrSm::handleHostFlushRequest(const HostFlushKey& key) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSm::handleHostFlushRequest " << key);
  // Without a place to record the answer a request could not be told from a handled one, so it is
  // not flushed.
  if (!hostFlushReportDir_) return;
  const HostFlushRequest* stored = hostFlushRequestDir_ ? hostFlushRequestDir_->flushRequest().find(key) : nullptr;
  if (isNoRequest(stored)) {
    // Removing the report also resets the comparison: after a report of 200 is deleted, a new
    // request at 150 is flushed.
    hostFlushReportDir_->flushReportDel(key);
    return;
  }
  const Qor::Seconds requestTime = stored->requestTime;
  // A time that is not positive (NaN included) asks for nothing and is never answered.
  if (!(requestTime > 0.0)) {
    QTRACE(macAddrSmTrace(), 6, " Ignoring flush request without a positive time " << key << " " << requestTime);
    return;
  }
  const HostFlushReport* report = hostFlushReportDir_->flushReport().find(key);
  // A missing report counts as time 0, so any positive request time is later.
  const Qor::Seconds reportTime = report ? report->time : 0.0;
  // Equal times mean already answered: with a report of 100, a request at 100 returns and one at
  // 101 is flushed. The negated form also returns when the report time is NaN.
  if (!(reportTime < requestTime)) return;
  // Handled under the key it is stored under, whatever key the stored value names.
  const HostFlushRequest request{key, requestTime};
  QTRACE(macAddrSmTrace(), 6, " Processing flush request " << request.key << " " << request.requestTime);
  RingLog::log(" Processing flush request", " for ", key.vlanId, ", ", key.intf);
  // The flush call comes before the report, so the answer is not published ahead of it.
  processFlushReq(key.vlanId, key.intf);
  hostFlushReportDir_->flushReportIs(HostFlushReport{key, requestTime});
}

// The first walk visits stored requests and so cannot meet a report whose request is gone; the
// second walks the reports to find those.
void VornMacAddrSm::handleHostFlushRequest() {
  QTRACE(macAddrSmTrace(), 5, "HostFlushSm::handleHostFlushRequest");
  if (hostFlushRequestDir_) {
    hostFlushRequestDir_->flushRequest().forEach(
        [this](const HostFlushKey& key, const HostFlushRequest&) { handleHostFlushRequest(key); });
  }
  if (!hostFlushReportDir_) return;
  hostFlushReportDir_->flushReport().forEach([this](const HostFlushKey& key, const HostFlushReport&) {
    const HostFlushRequest* stored = hostFlushRequestDir_ ? hostFlushRequestDir_->flushRequest().find(key) : nullptr;
    if (isNoRequest(stored)) hostFlushReportDir_->flushReportDel(key);
  });
}

void VornMacAddrSm::handleIntf(Ovix::IntfId intf) {
  Ixo::MacAddrSm::handleIntf(intf);
  // An empty interface id names no single interface, so only the base class handles it.
  if (!intf.empty()) handleStaticMacOir(intf);
}

void VornMacAddrSm::handleStaticMacOir(Ovix::IntfId intf) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSm::handleStaticMacOir(" << intf << ")");
  if (!bridgingConfig()) return;
  // Used for the trace text alone; reevaluateEntry decides whether the entry is added or removed.
  // A null acsd() counts as absent.
  const bool present = acsd() && acsd()->intfPresent(intf);
  bridgingConfig()->fdbConfig().forEach([&](Bridging::Fid fid, const Qor::Ptr<Bridging::FdbConfig>& fdbConfig) {
    fdbConfig->configuredHost().forEach([&](const Ovix::EthAddr& mac, const Bridging::ConfiguredHost& host) {
      if (host.intf != intf) return;
      QTRACE(macAddrSmTrace(), 8, "Try to " << (present ? "add " : "remove ") << mac << " " << fid);
      // The FID takes the VLAN place in the key.
      reevaluateEntry(Bridging::MacVlanPair{mac, fid});
    });
  });
}

}  // namespace Hardware::VornMact
