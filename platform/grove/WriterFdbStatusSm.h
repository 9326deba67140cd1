// Copies the bridging status into its shared-memory table: every learned host of every FDB
// status, kept in step host by host while the machine lives. At its start the table holds
// exactly the bridging status: hosts an earlier writer left in it that the status does not
// hold are removed, whatever their FID. A host that finds the table full is left out
// (counted); it is copied when it changes after room was made.
#pragma once

#include <map>
#include <memory>

#include "platform/grove/GroveBridgingStatus.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingStatus.h"

namespace Bridging {

class WriterFdbStatusSm : public Qor::PtrInterface {
 public:
  WriterFdbStatusSm(const Qor::Ptr<const Bridging::Status>& bridgingStatus,
                    const Qor::Ptr<Grove::Bridging::Status>& groveBridgingStatus);
  ~WriterFdbStatusSm() override;
  const char* fwkType() const override { return "Bridging::WriterFdbStatusSm"; }

  void handleFdbStatus(Fid fid);
  void handleLearnedHost(Fid fid, const Ovix::EthAddr& mac);
  U64 hostsLeftOut() const { return hostsLeftOut_; }

 private:
  class QorBridgingStatus : public Qor::Reactor<const Bridging::Status> {
   public:
    QorBridgingStatus(WriterFdbStatusSm* owner, const Qor::Ptr<const Bridging::Status>& s)
        : Qor::Reactor<const Bridging::Status>(owner, s), owner_(owner) {}
    void onFdbStatus(Fid fid) override { owner_->handleFdbStatus(fid); }

   private:
    WriterFdbStatusSm* owner_;  // not owned
  };
  class QorFdbStatus : public Qor::Reactor<const Bridging::FdbStatus> {
   public:
    QorFdbStatus(WriterFdbStatusSm* owner, const Qor::Ptr<const Bridging::FdbStatus>& s)
        : Qor::Reactor<const Bridging::FdbStatus>(owner, s), owner_(owner) {}
    void onLearnedHost(const Ovix::EthAddr& mac) override { owner_->handleLearnedHost(notifier()->fid(), mac); }

   private:
    WriterFdbStatusSm* owner_;  // not owned
  };
  void copyHost(Fid fid, const Ovix::EthAddr& mac, const FdbStatus* fdbStatus);

  Qor::Ptr<const Bridging::Status> bridgingStatus_;
  Qor::Ptr<Grove::Bridging::Status> groveBridgingStatus_;
  QorBridgingStatus qorBridgingStatus_;
  std::map<Fid, std::unique_ptr<QorFdbStatus>> fdbStatus_;
  U64 hostsLeftOut_ = 0;
};

}  // namespace Bridging
