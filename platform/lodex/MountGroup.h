// A group of mounts that completes as one. doMount records each mount in order; doClose ends
// the group. Completion runs at a later turn of the activity loop (or inside doClose when
// asked to block): every mount is resolved against the entity manager, which makes a missing
// entity from its type name, and the mounter is told the outcome once.
//
// A mount fails when its type name is unknown or the entity at its path is of another type;
// the group then completes with mountFailure_.
#pragma once

#include <vector>

#include "platform/lodex/Mount.h"
#include "platform/lodex/Mounter.h"
#include "platform/qor/Entity.h"

namespace Lodex {

class EntityManager;

class MountGroup : public Qor::Entity {
 public:
  MountGroup(EntityManager* em, const Qor::Ptr<Mounter>& mounter);
  const char* fwkType() const override { return "Lodex::MountGroup"; }

  // Adds a mount; a closed group takes no more.
  void doMount(const Mount& mount);
  // Closes the group. blocking completes it before returning; otherwise it completes at a
  // later turn of the loop. tag names the group in traces; timeout is kept (0 means none).
  void doClose(bool blocking, const Qor::String8& tag, Qor::Seconds timeout);

  const std::vector<Mount>& mounts() const { return mounts_; }
  bool closed() const { return closed_; }
  U32 closeCount() const { return closeCount_; }
  const Qor::String8& tag() const { return tag_; }
  Qor::Seconds timeout() const { return timeout_; }
  MountStatus status() const { return status_; }
  // The paths whose mount failed, in mount order.
  const std::vector<Qor::String8>& failedPaths() const { return failedPaths_; }

 private:
  void complete(const Qor::Ptr<Mounter>& mounter);

  EntityManager* em_;  // not owned: the manager outlives its groups' completion
  Qor::Ptr<Mounter> mounter_;  // until the group is closed
  std::vector<Mount> mounts_;
  std::vector<Qor::String8> failedPaths_;
  bool closed_ = false;
  U32 closeCount_ = 0;
  Qor::String8 tag_;
  Qor::Seconds timeout_ = 0.0;
  MountStatus status_ = mountInProgress_;
};

}  // namespace Lodex
