/*
 * Collects mounts until the group is closed, then resolves them against the entity manager in the
 * order they were added and reports a single status to the mounter. Closing completes the group at
 * once or posts the completion to the activity loop. Nothing is added after closing, so completion
 * walks a fixed list.
 */
#include "platform/lodex/MountGroup.h"

#include "platform/lodex/EntityManager.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"

namespace Lodex {
namespace {

Qor::TraceFacility& lodexTrace() {
  static Qor::TraceFacility& facility = Qor::traceFacility("Lodex");
  return facility;
}

}  // namespace

MountGroup::MountGroup(EntityManager* em, const Qor::Ptr<Mounter>& mounter)
    : Qor::Entity("mountGroup"), em_(em), mounter_(mounter) {}

void MountGroup::doMount(const Mount& mount) {
  Qor::assertThat(!closed_, "MountGroup::doMount on a closed group");
  QTRACE(lodexTrace(), 5, "MountGroup::doMount " << mount);
  mounts_.push_back(mount);
}

void MountGroup::doClose(bool blocking, const Qor::String8& tag, Qor::Seconds timeout) {
  Qor::assertThat(!closed_, "MountGroup::doClose on a closed group");
  closed_ = true;
  ++closeCount_;
  tag_ = tag;
  timeout_ = timeout;
  QTRACE(lodexTrace(), 3, "MountGroup::doClose mounts: " << mounts_.size() << " blocking: " << blocking);
  // The pending completion holds the mounter, not the group: the entity manager keeps its
  // groups, and a mounter usually holds the entity manager.
  Qor::Ptr<Mounter> mounter = std::move(mounter_);
  if (blocking) {
    complete(mounter);
    return;
  }
  // The posted work holds its own reference, so the group survives until it has run.
  Qor::Ptr<MountGroup> self(this);
  Qor::activityManager()->post([self, mounter] { self->complete(mounter); }, "mount group completion");
}

void MountGroup::complete(const Qor::Ptr<Mounter>& mounter) {
  failedPaths_.clear();
  for (const Mount& m : mounts_) {
    // A failure does not end the loop, so later mounts are still resolved and every failed path is
    // listed.
    if (!em_->resolve(m)) failedPaths_.push_back(m.path);
  }
  status_ = failedPaths_.empty() ? mountSuccess_ : mountFailure_;
  QTRACE(lodexTrace(), 3, "MountGroup::complete status: " << status_ << " failed: " << failedPaths_.size());
  if (mounter) mounter->handleMountStatus(status_, Qor::Ptr<EntityManager>(em_));
}

}  // namespace Lodex
