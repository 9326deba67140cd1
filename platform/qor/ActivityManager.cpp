/*
 * Drives posted work and clock timers in turns on one thread. Each turn drains the queue as it
 * stood, then takes due timers from the clock one by one; the other run functions repeat turns and
 * differ in how time passes between them. A thread-local pointer names the current loop, which
 * scopes replace and restore.
 */
#include "platform/qor/ActivityManager.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"

namespace Qor {
namespace {

ActivityManager*& current() {
  thread_local ActivityManager* manager = nullptr;
  return manager;
}

const TraceFacility& kTrace = traceFacility("Qor");

}  // namespace

ActivityManager::ActivityManager(Clock::Mode mode) : clock_(makePtr<Clock>(mode)) {}

// The queue has no lock, so post from the loop's own thread.
void ActivityManager::post(std::function<void()> work, std::string what) {
  posted_.emplace_back(std::move(work), std::move(what));
}

bool ActivityManager::hasPendingWork() const {
  return !posted_.empty() || clock_->nextTimerTime() <= clock_->now();
}

void ActivityManager::runGuarded(const std::function<void()>& work, const std::string& what) {
  try {
    work();
  } catch (const FatalAssertion&) {
    // Must come before the std::exception handler, which could otherwise catch a fatal assertion
    // and let the loop go on.
    throw;
  } catch (const std::exception& e) {
    QTRACE(kTrace, 0, what << ": exception: " << e.what());
  } catch (...) {
    QTRACE(kTrace, 0, what << ": exception of unknown type");
  }
}

bool ActivityManager::runTurn() {
  // What is due is fixed when the turn starts: timers armed by this turn's work, even at a
  // time already past, wait for the next turn.
  const Seconds t = clock_->now();
  const U64 seqLimit = clock_->nextSeq();
  bool ran = false;
  // The count is taken before the first item runs, so work these items post stays queued. The
  // empty check covers an item that runs a nested turn and drains the queue itself.
  for (std::size_t n = posted_.size(); n > 0 && !posted_.empty(); --n) {
    auto item = std::move(posted_.front());
    posted_.pop_front();
    runGuarded(item.first, item.second);
    ran = true;
  }
  while (Clock::Notifiee* timer = clock_->takeDueTimer(t, seqLimit)) {
    ran = true;
    // The timer is already disarmed here, so when its notification is inactive this expiry is
    // dropped, not postponed.
    if (timer->isNotificationActive()) runGuarded([timer] { timer->onTime(); }, "timer");
  }
  return ran;
}

U64 ActivityManager::runUntilIdle(U64 maxTurns) {
  U64 turns = 0;
  while (turns < maxTurns && hasPendingWork()) {
    runTurn();
    ++turns;
  }
  return turns;
}

void ActivityManager::advance(Seconds dt, U64 maxTurnsPerStep) {
  const Seconds target = clock_->now() + dt;
  runUntilIdle(maxTurnsPerStep);
  while (clock_->nextTimerTime() <= target) {
    // From time 0, advance(10) with timers at 3 and 7 stops at 3, then 7, and ends at 10, so
    // handlers see their own due time as now.
    clock_->nowIs(clock_->nextTimerTime());
    // A timer that re-arms itself at the current time never lets the loop go idle: stop
    // there instead of spinning for ever.
    if (runUntilIdle(maxTurnsPerStep) == maxTurnsPerStep) return;
  }
  clock_->nowIs(target);
  runUntilIdle(maxTurnsPerStep);
}

void ActivityManager::runFor(Seconds duration) {
  const Seconds end = clock_->now() + duration;
  while (clock_->now() < end) {
    runUntilIdle(1000);
    // Sleeps are cut to 0.05 s at most: at 2.0 with the end at 3.0, a timer due at 2.02 gives a
    // wait of 0.02, and no timer gives 0.05.
    const Seconds wake = std::min(end, std::min(clock_->nextTimerTime(), clock_->now() + 0.05));
    const Seconds wait = wake - clock_->now();
    if (posted_.empty() && wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
}

ActivityManager* activityManager() {
  // A thread with no loop installed gets its own real-clock loop on first use and keeps it as
  // current.
  if (current() == nullptr) {
    static thread_local ActivityManager fallback(Clock::Mode::real);
    current() = &fallback;
  }
  return current();
}

Seconds now() { return activityManager()->now(); }

// Scopes must end in reverse order of creation, as each puts back the loop it found; the manager
// has to outlive its scope.
ActivityManagerScope::ActivityManagerScope(ActivityManager& manager) : previous_(current()) {
  current() = &manager;
}

ActivityManagerScope::~ActivityManagerScope() { current() = previous_; }

}  // namespace Qor
