// The activity loop: one thread, one clock, timers, posted work and readiness watches.
//
// A turn runs the work posted before it started, in order, then the readiness watches whose
// descriptors are ready (asked without waiting, once per turn; in the order watched), then the
// timers due when it started, earliest first. Work posted, watches made and timers armed during
// a turn run at a later turn.
//
// Readiness is the system's, on either clock: a manual clock does not move when a descriptor
// becomes ready, and a ready descriptor is work that runUntilIdle and advance run before they
// return or move time. A timer that bounds how long a descriptor may stay unready therefore
// expires on the manual clock only when a test moves time past it; at the turn it is due, the
// watches run first, so a descriptor that has become ready by then is served before the timer.
// An exception escaping a handler is traced on "Qor" at level 0 and the loop goes on; a
// fatal assertion is never swallowed.
#pragma once

#include <poll.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/qor/Clock.h"
#include "platform/qor/FdReactor.h"

namespace Qor {

class ActivityManager {
 public:
  explicit ActivityManager(Clock::Mode mode = Clock::Mode::manual);
  ~ActivityManager();
  ActivityManager(const ActivityManager&) = delete;
  ActivityManager& operator=(const ActivityManager&) = delete;

  const Ptr<Clock>& clock() const { return clock_; }
  Seconds now() const { return clock_->now(); }

  void post(std::function<void()> work, std::string what = "posted work");
  // Work is posted, a timer is due or a watched descriptor is ready.
  bool hasPendingWork() const;

  // Readiness watches, kept by FdReactor::watchIs.
  void fdWatchIs(FdReactor* watch);
  void fdWatchDel(FdReactor* watch);
  std::size_t fdWatchCount() const { return watches_.size(); }

  // Runs one turn; returns whether anything ran.
  bool runTurn();
  // Runs turns until nothing is posted and no timer is due; returns the number of turns.
  U64 runUntilIdle(U64 maxTurns = 1000000);
  // Manual clock: moves time forward to now + dt, stopping at every timer due on the way.
  // Stops early, with time at the step it reached, when a step does not go idle within
  // maxTurnsPerStep turns (a timer re-arming itself at the current time).
  void advance(Seconds dt, U64 maxTurnsPerStep = 1000000);
  // Real clock: runs the loop for the given wall time; while nothing is due it waits for the
  // next timer or for a watched descriptor to become ready.
  void runFor(Seconds duration);

 private:
  void runGuarded(const std::function<void()>& work, const std::string& what);
  // Asks poll about every watch, waiting at most timeoutMs; fills pollFds_ in watch order.
  int pollWatches(int timeoutMs) const;
  // Runs the watches made before watchLimit that are ready; false when none was.
  bool runReadyWatches(U64 watchLimit);

  Ptr<Clock> clock_;
  std::deque<std::pair<std::function<void()>, std::string>> posted_;
  // By watch number, which grows with each watch made: the order watched.
  std::map<U64, FdReactor*> watches_;  // not owned
  U64 nextWatchSeq_ = 1;
  mutable std::vector<pollfd> pollFds_;
};

// The loop of this thread: the one installed by the innermost ActivityManagerScope, else a
// process default on the real clock.
ActivityManager* activityManager();
Seconds now();

// Installs a loop as the current one for a scope.
class ActivityManagerScope {
 public:
  explicit ActivityManagerScope(ActivityManager& manager);
  ~ActivityManagerScope();
  ActivityManagerScope(const ActivityManagerScope&) = delete;
  ActivityManagerScope& operator=(const ActivityManagerScope&) = delete;

 private:
  ActivityManager* previous_;
};

}  // namespace Qor
