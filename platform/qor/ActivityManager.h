// The activity loop: one thread, one clock, timers and posted work.
//
// A turn runs the work posted before it started, in order, then the timers due when it
// started, earliest first. Work posted and timers armed during a turn run at a later turn.
// An exception escaping a handler is traced on "Qor" at level 0 and the loop goes on; a
// fatal assertion is never swallowed.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/qor/Clock.h"

namespace Qor {

class ActivityManager {
 public:
  explicit ActivityManager(Clock::Mode mode = Clock::Mode::manual);
  ActivityManager(const ActivityManager&) = delete;
  ActivityManager& operator=(const ActivityManager&) = delete;

  const Ptr<Clock>& clock() const { return clock_; }
  Seconds now() const { return clock_->now(); }

  void post(std::function<void()> work, std::string what = "posted work");
  bool hasPendingWork() const;

  // Runs one turn; returns whether anything ran.
  bool runTurn();
  // Runs turns until nothing is posted and no timer is due; returns the number of turns.
  U64 runUntilIdle(U64 maxTurns = 1000000);
  // Manual clock: moves time forward to now + dt, stopping at every timer due on the way.
  // Stops early, with time at the step it reached, when a step does not go idle within
  // maxTurnsPerStep turns (a timer re-arming itself at the current time).
  void advance(Seconds dt, U64 maxTurnsPerStep = 1000000);
  // Real clock: runs the loop for the given wall time, sleeping while nothing is due.
  void runFor(Seconds duration);

 private:
  void runGuarded(const std::function<void()>& work, const std::string& what);

  Ptr<Clock> clock_;
  std::deque<std::pair<std::function<void()>, std::string>> posted_;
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
