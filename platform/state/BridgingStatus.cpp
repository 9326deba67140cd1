/*
 * Makes FDB statuses on demand and passes map changes to the notifiees by FID.
 */
#include "platform/state/BridgingStatus.h"

namespace Bridging {

Status::Status(Qor::Name name)
    : Qor::Entity(std::move(name)), fdbStatus_([this](const Fid& fid) { notifiees_.notify(&Notifiee::onFdbStatus, fid); }) {}

Qor::Ptr<FdbStatus> Status::fdbStatusIs(Fid fid) {
  // A status already present keeps its learned hosts.
  if (Qor::Ptr<FdbStatus> existing = fdbStatus(fid)) return existing;
  Qor::Ptr<FdbStatus> made = Qor::makePtr<FdbStatus>(fid);
  fdbStatus_.set(fid, made);
  return made;
}

}  // namespace Bridging
