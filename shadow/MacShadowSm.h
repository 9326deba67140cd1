// Keeps the shadow table in step with the MAC entries that belong in the hardware: the static
// entries of the bridging configuration, the learned hosts of the bridging status, the remote
// VXLAN hosts and the router MACs. It writes only the shadow table.
#pragma once

#include <map>
#include <memory>

#include "platform/ixo/MacTable.h"
#include "platform/ixo/VxlanHostTable.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/BridgingStatus.h"
#include "platform/vorn/Status.h"
#include "shadow/MacShadowTable.h"

namespace Hardware::VornMact {

class MacShadowSm : public Qor::PtrInterface {
 public:
  // One reactor per FDB status of the bridging status.
  class QorFdbStatus : public Qor::Reactor<const Bridging::FdbStatus> {
   public:
    QorFdbStatus(MacShadowSm* owner, const Qor::Ptr<const Bridging::FdbStatus>& fdbStatus)
        : Qor::Reactor<const Bridging::FdbStatus>(owner, fdbStatus), owner_(owner) {}
    void onLearnedHost(const Ovix::EthAddr& mac) override { handleLearnedHost(mac); }
    // Offers every learned host of the FID to the shadow.
    void handleLearnedHost();
    // Adds the host of mac to the shadow, or deletes its entry when the host is gone.
    void handleLearnedHost(const Ovix::EthAddr& mac);

   private:
    MacShadowSm* owner_;  // not owned
  };

  // brConfig and brStatus must be present; the remote host and router MAC tables may be null.
  MacShadowSm(const Qor::Ptr<const Bridging::Config>& brConfig, const Qor::Ptr<const Bridging::Status>& brStatus,
              const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
              const Qor::Ptr<const Ixo::VXLAN::HostTable>& remoteHostTable,
              const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable, const Qor::Ptr<MacShadowTable>& shadowTable);
  static Qor::Ptr<MacShadowSm> MacShadowSmIs(const Qor::Ptr<const Bridging::Config>& brConfig,
                                             const Qor::Ptr<const Bridging::Status>& brStatus,
                                             const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                             const Qor::Ptr<const Ixo::VXLAN::HostTable>& remoteHostTable,
                                             const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
                                             const Qor::Ptr<MacShadowTable>& shadowTable);
  const char* fwkType() const override { return "Hardware::VornMact::MacShadowSm"; }

  // The start-up pass: drop stale shadow entries, then add the static entries and the learned
  // hosts present now.
  void handleInitialized();
  // Adds the static entries of every FID; also run on a port map change.
  void handleFdbConfig();
  // handleFdbStatus(fid) for every FID of the bridging status, in increasing FID order.
  void handleFdbStatus();
  // Re-adds the learned hosts of a FID that exists, or flushes the FID's learned entries when
  // it is gone.
  void handleFdbStatus(Bridging::Fid fid);
  // Deletes the FID's shadow entries that no other source holds: static entries of the
  // bridging configuration, router MACs and remote hosts stay, since the FID's status going
  // away says nothing about them and a rewrite from the shadow must still program them.
  void flushLearnedEntries(Bridging::Fid fid);
  // Deletes the shadow entries whose FID or MAC the bridging status does not hold.
  void handleShadowTable();
  // Derives the host's destination and adds its shadow entry, or ignores the host. A LAG
  // whose destination is not valid gives no entry; a LAG destination above 0x1FFFF throws
  // the range exception.
  void addLearnedHostToShadow(Bridging::Fid fid, const Bridging::LearnedHost& host);
  void handleRemoteHostTableEntry(const Bridging::MacVlanPair& key);
  void handleRouterMacTableEntry(const Bridging::MacVlanPair& key);

  // The FID's reactor, or null.
  QorFdbStatus* fdbStatus(Bridging::Fid fid) const;
  bool initialized() const { return initialized_; }

 private:
  class QorBrStatus : public Qor::Reactor<const Bridging::Status> {
   public:
    QorBrStatus(MacShadowSm* owner, const Qor::Ptr<const Bridging::Status>& s)
        : Qor::Reactor<const Bridging::Status>(owner, s), owner_(owner) {}
    void onFdbStatus(Bridging::Fid fid) override {
      owner_->handleFdbStatus(fid);
      owner_->fdbStatusReactorIs(fid);
    }

   private:
    MacShadowSm* owner_;  // not owned
  };
  class QorRemoteHostTable : public Qor::Reactor<const Ixo::VXLAN::HostTable> {
   public:
    QorRemoteHostTable(MacShadowSm* owner, const Qor::Ptr<const Ixo::VXLAN::HostTable>& t)
        : Qor::Reactor<const Ixo::VXLAN::HostTable>(owner, t), owner_(owner) {}
    void onEntry(const Bridging::MacVlanPair& key) override { owner_->handleRemoteHostTableEntry(key); }

   private:
    MacShadowSm* owner_;  // not owned
  };
  class QorRouterMacTable : public Qor::Reactor<const IxoTypes::MacTable> {
   public:
    QorRouterMacTable(MacShadowSm* owner, const Qor::Ptr<const IxoTypes::MacTable>& t)
        : Qor::Reactor<const IxoTypes::MacTable>(owner, t), owner_(owner) {}
    void onMacEntry(const Bridging::MacVlanPair& key) override { owner_->handleRouterMacTableEntry(key); }

   private:
    MacShadowSm* owner_;  // not owned
  };

  // Makes, re-points or removes the FID's reactor so that it follows the bridging status.
  void fdbStatusReactorIs(Bridging::Fid fid);

  Qor::Ptr<const Bridging::Config> brConfig_;
  Qor::Ptr<const Bridging::Status> brStatus_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<const Ixo::VXLAN::HostTable> remoteHostTable_;
  Qor::Ptr<const IxoTypes::MacTable> routerMacTable_;
  Qor::Ptr<MacShadowTable> shadowTable_;
  std::unique_ptr<QorBrStatus> qorBrStatus_;
  std::unique_ptr<QorRemoteHostTable> qorRemoteHostTable_;
  std::unique_ptr<QorRouterMacTable> qorRouterMacTable_;
  std::map<Bridging::Fid, std::unique_ptr<QorFdbStatus>> fdbStatus_;
  bool initialized_ = false;
};

}  // namespace Hardware::VornMact
