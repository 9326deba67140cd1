#include "platform/grove/WriterFdbStatusSm.h"

#include <vector>

namespace Bridging {

WriterFdbStatusSm::WriterFdbStatusSm(const Qor::Ptr<const Bridging::Status>& bridgingStatus,
                                     const Qor::Ptr<Grove::Bridging::Status>& groveBridgingStatus)
    : bridgingStatus_(bridgingStatus),
      groveBridgingStatus_(groveBridgingStatus),
      qorBridgingStatus_(this, bridgingStatus) {
  hasNotificationActiveIs(true);
  // The table may hold an earlier writer's hosts, in any FID: each is checked against the
  // bridging status first, so those it does not hold go and leave their room to those it does.
  std::vector<HostKey> held;
  for (const auto& [key, host] : groveBridgingStatus_->groveFdbStatus()) held.push_back(key);
  for (const HostKey& key : held) copyHost(key.fid, key.address, bridgingStatus_->fdbStatus(key.fid).get());
  for (const Fid fid : bridgingStatus_->fdbStatus().keys()) handleFdbStatus(fid);
}

WriterFdbStatusSm::~WriterFdbStatusSm() = default;

void WriterFdbStatusSm::handleFdbStatus(Fid fid) {
  const Qor::Ptr<FdbStatus> fdbStatus = bridgingStatus_->fdbStatus(fid);
  auto it = fdbStatus_.find(fid);
  // A FID that was deleted and made again has a new FdbStatus object, so the reactor is replaced
  // when it watches a different one.
  if (fdbStatus && (it == fdbStatus_.end() || it->second->notifier() != fdbStatus)) {
    fdbStatus_[fid] = std::make_unique<QorFdbStatus>(this, fdbStatus);
  } else if (!fdbStatus && it != fdbStatus_.end()) {
    fdbStatus_.erase(it);
  }
  // The hosts of the FID in the table that the FDB status no longer holds go; the others are
  // copied again.
  std::vector<Ovix::EthAddr> held;
  // Keys are collected first because copyHost may delete from the map being walked.
  for (const auto& [key, host] : groveBridgingStatus_->groveFdbStatus()) {
    if (key.fid == fid) held.push_back(key.address);
  }
  // Removals come before additions to free room: with capacity 2 and A, B held, a change to B, C
  // drops A before C is tried.
  for (const Ovix::EthAddr& mac : held) copyHost(fid, mac, fdbStatus.get());
  if (fdbStatus) {
    for (const Ovix::EthAddr& mac : fdbStatus->learnedHost().keys()) copyHost(fid, mac, fdbStatus.get());
  }
}

void WriterFdbStatusSm::handleLearnedHost(Fid fid, const Ovix::EthAddr& mac) {
  copyHost(fid, mac, bridgingStatus_->fdbStatus(fid).get());
}

void WriterFdbStatusSm::copyHost(Fid fid, const Ovix::EthAddr& mac, const FdbStatus* fdbStatus) {
  const HostKey key{fid, mac};
  const LearnedHost* host = fdbStatus ? fdbStatus->learnedHost().find(mac) : nullptr;
  if (host == nullptr) {
    groveBridgingStatus_->groveFdbStatusDel(key);
  } else if (!groveBridgingStatus_->groveFdbStatusIs(key, *host)) {
    // Counts refused attempts, so one host can be counted several times.
    ++hostsLeftOut_;
  }
}

}  // namespace Bridging
