// A watch on a file descriptor's readiness, kept by the activity loop. While a reactor
// watches, every turn of its loop asks the system, without waiting, whether the descriptor is
// ready for the watched poll events, and calls onReady with what was found at that turn;
// an error, a hang-up or a descriptor that is not open count as ready. The loop never waits
// on a descriptor except while it has nothing else to do (ActivityManager::runFor).
//
// A watch runs at every turn at which its descriptor is ready: a handler takes what is ready
// (reads, writes) or ends the watch. A reactor is one watch at a time; it ends when the
// reactor goes.
#pragma once

#include "platform/qor/Notifier.h"

namespace Qor {

class ActivityManager;

class FdReactor : public NotifieeBase {
 public:
  // Watches on loop, the current one by default (not owned).
  explicit FdReactor(const PtrInterface* owner, ActivityManager* loop = nullptr);
  ~FdReactor() override;

  // Replaces the watch; a negative descriptor or no events ends it.
  void watchIs(int fd, short events);
  void watchDel() { watchIs(-1, 0); }
  bool watching() const { return watchSeq_ != 0; }
  int fd() const { return fd_; }
  short events() const { return events_; }

  // revents: the poll events found (POLLOUT, POLLHUP, ...).
  virtual void onReady(short revents) { (void)revents; }

 private:
  friend class ActivityManager;
  ActivityManager* loop_;  // not owned; null once the loop has gone
  int fd_ = -1;
  short events_ = 0;
  // The loop's number for the current watch, 0 while not watching.
  U64 watchSeq_ = 0;
};

}  // namespace Qor
