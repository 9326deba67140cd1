#include "platform/ixo/MacAddrSm.h"

#include <sstream>
#include <utility>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/Clock.h"

namespace Ixo {

class MacAddrSm::QorBridgingConfig : public Qor::Reactor<const Bridging::Config> {
 public:
  QorBridgingConfig(MacAddrSm* owner, const Qor::Ptr<const Bridging::Config>& c)
      : Qor::Reactor<const Bridging::Config>(owner, c), owner_(owner) {}
  void onFdbConfig(Bridging::Fid fid) override { owner_->handleFdbConfig(fid); }

 private:
  MacAddrSm* owner_;  // not owned
};

class MacAddrSm::QorCommonSmData : public Qor::Reactor<IxoCommonSmData> {
 public:
  QorCommonSmData(MacAddrSm* owner, const Qor::Ptr<IxoCommonSmData>& d)
      : Qor::Reactor<IxoCommonSmData>(owner, d), owner_(owner) {}
  void onIntfPresent(const Ovix::IntfId& intf) override { owner_->handleIntf(intf); }

 private:
  MacAddrSm* owner_;  // not owned
};

class MacAddrSm::QorRouterMacTable : public Qor::Reactor<const IxoTypes::MacTable> {
 public:
  QorRouterMacTable(MacAddrSm* owner, const Qor::Ptr<const IxoTypes::MacTable>& t)
      : Qor::Reactor<const IxoTypes::MacTable>(owner, t), owner_(owner) {}
  void onMacEntry(const Bridging::MacVlanPair& key) override { owner_->handleRouterMacEntry(key); }

 private:
  MacAddrSm* owner_;  // not owned
};

class MacAddrSm::QorRouterMacTimer : public Qor::ClockReactor {
 public:
  QorRouterMacTimer(MacAddrSm* owner, const Qor::Ptr<const Qor::Clock>& clock)
      : Qor::ClockReactor(owner, clock), owner_(owner) {}
  void onTime() override { owner_->handleRouterMacTimer(); }

 private:
  MacAddrSm* owner_;  // not owned
};

// One exists per FID. The callback carries only the MAC, so the VLAN half of the key comes from
// the FID of the configuration watched.
class MacAddrSm::QorFdbConfig : public Qor::Reactor<const Bridging::FdbConfig> {
 public:
  QorFdbConfig(MacAddrSm* owner, const Qor::Ptr<const Bridging::FdbConfig>& c)
      : Qor::Reactor<const Bridging::FdbConfig>(owner, c), owner_(owner) {}
  void onConfiguredHost(const Ovix::EthAddr& mac) override {
    owner_->decideEntry(Bridging::MacVlanPair{mac, notifier()->fid()});
  }

 private:
  MacAddrSm* owner_;  // not owned
};

// Stores and deletions arrive through the same callback; mirrorMacEntry tells them apart by
// looking the key up again.
class MacAddrSm::QorMacTableIn : public Qor::Reactor<IxoTypes::MacTable> {
 public:
  QorMacTableIn(MacAddrSm* owner, const Qor::Ptr<IxoTypes::MacTable>& t)
      : Qor::Reactor<IxoTypes::MacTable>(owner, t), owner_(owner) {}
  void onMacEntry(const Bridging::MacVlanPair& key) override { owner_->mirrorMacEntry(key); }

 private:
  MacAddrSm* owner_;  // not owned
};

class MacAddrSm::QorVerifyData : public Qor::Reactor<VerifyData> {
 public:
  QorVerifyData(MacAddrSm* owner, const Qor::Ptr<VerifyData>& v) : Qor::Reactor<VerifyData>(owner, v), owner_(owner) {}
  void onVerifyCount() override { owner_->handleVerifyCount(); }

 private:
  MacAddrSm* owner_;  // not owned
};

namespace {

// Builds the text kept in calls(): the separator is empty before the first argument and a comma
// after it, so name f with 1 and 2 gives "f(1, 2)", and no arguments give "f()".
template <class... A>
std::string callText(const char* name, const A&... args) {
  std::ostringstream s;
  s << name << "(";
  const char* sep = "";
  ((s << sep << args, sep = ", "), ...);
  s << ")";
  return s.str();
}

}  // namespace

MacAddrSm::MacAddrSm(const Qor::Ptr<IxoCommonSmData>& acsd, const Qor::Ptr<IxoCommonMulticastData>& multicastData,
                     const Qor::Ptr<IxoTypes::MacTable>& macTableIn,
                     const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
                     const Qor::Ptr<Bridging::Status>& bridgingStatus,
                     const Qor::Ptr<Bridging::HostTableFlushRequestDir>& hostTableFlushRequestDir,
                     const Qor::Ptr<const Bridging::Config>& bridgingConfig,
                     const Qor::Ptr<const Interface::AllEthPhyIntfConfigDir>& ethPhyIntfConfigDir,
                     const Qor::Ptr<const Interface::AllEthPhyIntfStatusDir>& ethPhyIntfStatusDir,
                     const Qor::Ptr<VlanHelper>& vlanHelper, const Qor::Ptr<Mlag::HostTable>& mlagHostTable,
                     const Qor::Ptr<const Mlag::Status>& mlagStatus,
                     const Qor::Ptr<IxoHelper::IxoHelperMacAddrSm>& helper,
                     const Qor::Ptr<const FastServerFailover::Status>& fsfStatus,
                     const Qor::Ptr<Vxlan::VxlanConfigDir>& vxlanConfigDir,
                     const Qor::Ptr<VXLAN::RemoteMacInfoDir>& remoteMacInfoDir,
                     const Qor::Ptr<const Bridging::RemoteMacTable>& remoteMacTable,
                     const Qor::Ptr<Dot1x::HostTable>& dot1xHostTable, const Qor::Ptr<const Dot1x::Status>& dot1xStatus,
                     const Qor::Ptr<L2Rib::HostInput>& l2RibHostInput,
                     const Qor::Ptr<const L2Rib::HostOutput>& l2RibHostOutput,
                     const Qor::Ptr<SwTunnelGroupIdManager>& swTunnelGroupIdManager)
    : acsd_(acsd),
      macTableIn_(macTableIn),
      routerMacTable_(routerMacTable),
      bridgingStatus_(bridgingStatus),
      bridgingConfig_(bridgingConfig),
      helper_(helper) {
  // Held for the machine's life, as the layer's own machine holds them; the stand-in reads
  // none of them.
  const Qor::Ptr<const Qor::PtrInterface> held[] = {
      multicastData,    hostTableFlushRequestDir, ethPhyIntfConfigDir, ethPhyIntfStatusDir, vlanHelper,
      mlagHostTable,    mlagStatus,               fsfStatus,           vxlanConfigDir,      remoteMacInfoDir,
      remoteMacTable,   dot1xHostTable,           dot1xStatus,         l2RibHostInput,      l2RibHostOutput,
      swTunnelGroupIdManager};
  for (const auto& input : held) {
    if (input) heldInputs_.push_back(input);
  }
  if (bridgingConfig_) qorBridgingConfig_ = std::make_unique<QorBridgingConfig>(this, bridgingConfig_);
  if (macTableIn_) qorMacTableIn_ = std::make_unique<QorMacTableIn>(this, macTableIn_);
  if (acsd_) {
    qorCommonSmData_ = std::make_unique<QorCommonSmData>(this, acsd_);
    qorVerifyData_ = std::make_unique<QorVerifyData>(this, acsd_->verifyData());
  }
  if (routerMacTable_) {
    qorRouterMacTable_ = std::make_unique<QorRouterMacTable>(this, routerMacTable_);
    qorRouterMacTimer_ = std::make_unique<QorRouterMacTimer>(this, Qor::activityManager()->clock());
  }
}

// Defined here because the unique_ptr members need the complete reactor classes, which the header
// only declares.
MacAddrSm::~MacAddrSm() = default;

void MacAddrSm::initializedIs(bool initialized) {
  // Read before the base class takes the new value, so that a repeated true does not run the start
  // again.
  const bool starting = initialized && !this->initialized();
  IxoBaseSm::initializedIs(initialized);
  if (!starting) return;
  callIs(callText("initializedIs", "true"));
  // Comes before the walk, whose decisions call addHost.
  if (helper_) helper_->hwInit();
  if (!bridgingConfig_) return;
  bridgingConfig_->fdbConfig().forEach([this](Bridging::Fid fid, const Qor::Ptr<Bridging::FdbConfig>&) {
    handleFdbConfig(fid);
  });
}

// Brings the FID's reactor in line with its configuration, then decides the FID's keys again. A
// configuration that is gone drops the reactor; a different object under the same FID gets a new
// one, as the old reactor watches the old object.
void MacAddrSm::handleFdbConfig(Bridging::Fid fid) {
  const Qor::Ptr<const Bridging::FdbConfig> config = bridgingConfig_->fdbConfig(fid);
  auto& reactor = qorFdbConfig_[fid];
  if (!config) {
    reactor.reset();
    qorFdbConfig_.erase(fid);
  } else if (!reactor || reactor->notifier() != config) {
    reactor = std::make_unique<QorFdbConfig>(this, config);
  }
  // The reactor is kept up to date even before the start; only the programming waits, and
  // initializedIs comes back here for each FID.
  if (!initialized()) return;
  // Every key programmed under the FID or configured in it is decided again.
  std::vector<Bridging::MacVlanPair> keys;
  // Keys are collected first because decideEntry may erase from programmed_ and so invalidate this
  // loop's iterator. Programmed keys are needed as well as configured ones, to find hosts that
  // have gone. A key in both lists is decided twice.
  for (const auto& [key, type] : programmed_) {
    (void)type;
    if (key.vlanId == fid) keys.push_back(key);
  }
  if (config) {
    for (const auto& [mac, host] : config->configuredHost()) {
      (void)host;
      keys.push_back(Bridging::MacVlanPair{mac, fid});
    }
  }
  for (const auto& key : keys) decideEntry(key);
}

void MacAddrSm::reevaluateEntry(const Bridging::MacVlanPair& key) {
  callIs(callText("reevaluateEntry", key));
  decideEntry(key);
}

void MacAddrSm::decideEntry(const Bridging::MacVlanPair& key) {
  if (!initialized() || !helper_) return;
  const Qor::Ptr<const Bridging::FdbConfig> config =
      bridgingConfig_ ? bridgingConfig_->fdbConfig(static_cast<Bridging::Fid>(key.vlanId)) : nullptr;
  const Bridging::ConfiguredHost* host = config ? config->configuredHost(key.mac) : nullptr;
  // A static multicast or broadcast address belongs to whoever manages them, when not this
  // machine: it is decided as if it were not configured.
  if (host != nullptr && key.mac.isMulticast() && !manageStaticMulticast()) host = nullptr;
  // A router MAC holds the key: a static entry written or removed now would overwrite it or take
  // it out of the hardware. What was programmed is the router MAC's now, and the static entry
  // is decided again when the key leaves the router MAC table.
  if (routerMacTable_ && routerMacTable_->macEntry(key) != nullptr) {
    programmed_.erase(key);
    return;
  }
  const auto programmed = programmed_.find(key);
  if (host == nullptr) {
    if (programmed != programmed_.end()) {
      const Bridging::EntryType entryType = programmed->second;
      programmed_.erase(programmed);
      helper_->removeHost(key, entryType);
    } else if (isConfiguredOnLagInMacTable(key)) {
      // Refused while its LAG had no destination, then written by the poller when the LAG got
      // one: the entry leaves with its configuration all the same.
      helper_->removeHost(key, Bridging::EntryType::configuredStatic);
    }
    return;
  }
  const IxoTypes::TableAddStatus status = helper_->addHost(key, host->intf, 0, false, host->entryType);
  if (status == IxoTypes::TableAddStatus::added) {
    programmed_[key] = host->entryType;
  } else if (programmed != programmed_.end()) {
    // The entry can no longer be programmed where it was: it leaves the hardware.
    const Bridging::EntryType entryType = programmed->second;
    programmed_.erase(programmed);
    helper_->removeHost(key, entryType);
  }
}

bool MacAddrSm::isConfiguredOnLagInMacTable(const Bridging::MacVlanPair& key) const {
  const IxoTypes::MacAddressTableEntry* entry = macTableIn_ ? macTableIn_->macEntry(key) : nullptr;
  return entry != nullptr && entry->entryType() == Bridging::EntryType::configuredStatic && entry->intf().isLag();
}

// The key's router MAC leaves the hardware through the router MAC programming, which may hear
// of the change after this machine, and the key may be written again within the same turn: the
// static entry is decided at the next turn, when the table says who holds the key.
void MacAddrSm::handleRouterMacEntry(const Bridging::MacVlanPair& key) {
  if (routerMacTable_->macEntry(key) != nullptr || !bridgingConfig_) return;
  const Qor::Ptr<const Bridging::FdbConfig> config =
      bridgingConfig_->fdbConfig(static_cast<Bridging::Fid>(key.vlanId));
  if (!config || config->configuredHost(key.mac) == nullptr) return;
  routerMacGone_.push_back(key);
  qorRouterMacTimer_->timeMinIs(0);
}

void MacAddrSm::handleRouterMacTimer() {
  const std::vector<Bridging::MacVlanPair> keys = std::exchange(routerMacGone_, {});
  for (const Bridging::MacVlanPair& key : keys) {
    if (routerMacTable_->macEntry(key) == nullptr) decideEntry(key);
  }
}

void MacAddrSm::bridgingStatusWriterIs(bool writer) {
  if (writer == bridgingStatusWriter_) return;
  // Set before the walk below, because mirrorMacEntry does nothing while it is false. Turning it
  // off leaves the hosts already mirrored in the status.
  bridgingStatusWriter_ = writer;
  callIs(callText("bridgingStatusWriterIs", writer ? "true" : "false"));
  if (!writer || !macTableIn_) return;
  for (const auto& key : macTableIn_->macEntry().keys()) mirrorMacEntry(key);
}

void MacAddrSm::mirrorMacEntry(const Bridging::MacVlanPair& key) {
  if (!bridgingStatusWriter_ || !bridgingStatus_) return;
  const auto fid = static_cast<Bridging::Fid>(key.vlanId);
  const IxoTypes::MacAddressTableEntry* entry = macTableIn_->macEntry(key);
  if (entry == nullptr) {
    // A deletion only looks up the FID's status and does nothing without one; the store below
    // obtains it through fdbStatusIs.
    if (const Qor::Ptr<Bridging::FdbStatus> status = bridgingStatus_->fdbStatus(fid)) status->learnedHostDel(key.mac);
    return;
  }
  Bridging::LearnedHost host;
  host.address = key.mac;
  host.intf = entry->intf();
  host.entryType = entry->entryType();
  bridgingStatus_->fdbStatusIs(fid)->learnedHostIs(host);
}

// Picks the helper call from the two arguments. With no interface, VLAN 0 gives flushAll and VLAN
// 10 gives flushVlan(10). With an interface, the VLAN is passed on as it is, 0 included, to the
// LAG or the port variant. The request is recorded even without a helper.
void MacAddrSm::processFlushReq(U16 vlan, Ovix::IntfId intf) {
  callIs(callText("processFlushReq", vlan, intf));
  if (!helper_) return;
  if (intf.empty()) {
    if (vlan == 0) {
      helper_->flushAll();
    } else {
      helper_->flushVlan(vlan);
    }
  } else if (intf.isLag()) {
    helper_->flushVlanLag(vlan, intf);
  } else {
    helper_->flushVlanPort(vlan, intf);
  }
}

void MacAddrSm::handleVerifyCount() {
  // Recorded under the helper's method name, not this one's.
  callIs("handleVerify()");
  if (helper_) helper_->handleVerify();
}

void MacAddrSm::handleIntf(Ovix::IntfId intf) { callIs(callText("handleIntf", intf)); }

}  // namespace Ixo
