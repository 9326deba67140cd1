/*
 * Starting, replacing and ending a watch, destruction included, go through watchIs, which drops
 * the old entry first.
 */
#include "platform/qor/FdReactor.h"

#include "platform/qor/ActivityManager.h"

namespace Qor {

FdReactor::FdReactor(const PtrInterface* owner, ActivityManager* loop)
    : loop_(loop != nullptr ? loop : activityManager()) {
  ownerIs(owner);
}

FdReactor::~FdReactor() { watchDel(); }

void FdReactor::watchIs(int fd, short events) {
  if (loop_ == nullptr) return;
  loop_->fdWatchDel(this);
  fd_ = fd;
  events_ = events;
  // watchDel's -1 fails this test, so nothing is registered again.
  if (fd >= 0 && events != 0) loop_->fdWatchIs(this);
}

}  // namespace Qor
