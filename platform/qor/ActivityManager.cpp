#include "platform/qor/ActivityManager.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <limits>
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

ActivityManager::~ActivityManager() {
  for (auto& [seq, watch] : watches_) {
    watch->loop_ = nullptr;
    watch->watchSeq_ = 0;
  }
}

// The queue has no lock, so post from the loop's own thread.
void ActivityManager::post(std::function<void()> work, std::string what) {
  posted_.emplace_back(std::move(work), std::move(what));
}

bool ActivityManager::hasPendingWork() const {
  return !posted_.empty() || clock_->nextTimerTime() <= clock_->now() || pollWatches(0) > 0;
}

void ActivityManager::fdWatchIs(FdReactor* watch) {
  fdWatchDel(watch);
  watch->watchSeq_ = nextWatchSeq_++;
  watches_.emplace(watch->watchSeq_, watch);
}

void ActivityManager::fdWatchDel(FdReactor* watch) {
  if (watch->watchSeq_ == 0) return;
  watches_.erase(watch->watchSeq_);
  watch->watchSeq_ = 0;
}

int ActivityManager::pollWatches(int timeoutMs) const {
  if (watches_.empty()) return 0;
  pollFds_.clear();
  // A watch whose owner's notification is off is left out (poll ignores a negative
  // descriptor), so that it never counts as work it would not do.
  for (const auto& [seq, watch] : watches_) {
    pollFds_.push_back(pollfd{watch->isNotificationActive() ? watch->fd_ : -1, watch->events_, 0});
  }
  for (;;) {
    const int ready = ::poll(pollFds_.data(), nfds_t(pollFds_.size()), timeoutMs);
    if (ready >= 0 || errno != EINTR) return ready;
    timeoutMs = 0;  // a signal ends the wait; the loop looks at its timers first
  }
}

bool ActivityManager::runReadyWatches(U64 watchLimit) {
  if (pollWatches(0) <= 0) return false;
  // The watches found ready, by number: a handler may end or replace any watch, this one
  // included, and a watch made since the poll waits for the next turn.
  std::vector<std::pair<U64, short>> ready;
  std::size_t i = 0;
  for (const auto& [seq, watch] : watches_) {
    if (pollFds_[i].revents != 0 && seq < watchLimit) ready.emplace_back(seq, pollFds_[i].revents);
    ++i;
  }
  if (ready.empty()) return false;
  for (const auto& [seq, events] : ready) {
    const auto it = watches_.find(seq);
    if (it == watches_.end()) continue;
    FdReactor* watch = it->second;
    const short revents = events;  // a lambda may not capture a structured binding before clang 16
    if (watch->isNotificationActive()) runGuarded([watch, revents] { watch->onReady(revents); }, "readiness watch");
  }
  return true;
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
  const U64 watchLimit = nextWatchSeq_;
  bool ran = false;
  for (std::size_t n = posted_.size(); n > 0 && !posted_.empty(); --n) {
    auto item = std::move(posted_.front());
    posted_.pop_front();
    runGuarded(item.first, item.second);
    ran = true;
  }
  if (runReadyWatches(watchLimit)) ran = true;
  while (Clock::Notifiee* timer = clock_->takeDueTimer(t, seqLimit)) {
    ran = true;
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
    const Seconds wake = std::min(end, std::min(clock_->nextTimerTime(), clock_->now() + 0.05));
    const Seconds wait = wake - clock_->now();
    if (!posted_.empty() || wait <= 0) continue;
    if (watches_.empty()) {
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    } else {
      pollWatches(int(std::min<double>(std::ceil(wait * 1000.0), std::numeric_limits<int>::max())));
    }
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
