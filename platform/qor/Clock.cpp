/*
 * Keeps armed timers in a map from time to a doubly linked list threaded through the timers
 * themselves, so the earliest time is the first key and timers sharing a time stay in arm order. A
 * map entry exists only while its list holds a timer; arming, disarming and taking all keep to
 * this. Sequence numbers let a loop turn pass over timers armed after it began.
 */
#include "platform/qor/Clock.h"

#include <chrono>

namespace Qor {
namespace {

U64 nextClockId() {
  static U64 last = 0;
  return ++last;
}

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Clock::Clock(Mode mode, Name name) : Entity(std::move(name)), mode_(mode), id_(nextClockId()) {
  if (mode_ == Mode::real) realEpoch_ = steadySeconds();
}

// Timers may outlive the clock, so each is reset to disarmed; otherwise its own destructor would
// later follow pointers into a destroyed map.
Clock::~Clock() {
  for (auto& [time, bucket] : armed_) {
    for (Notifiee* timer = bucket.head; timer != nullptr;) {
      Notifiee* next = timer->nextArmed_;
      timer->armedOn_ = nullptr;
      timer->timeMin_ = kNever;
      timer->prevArmed_ = timer->nextArmed_ = nullptr;
      timer->bucket_ = nullptr;
      timer = next;
    }
  }
}

Clock::Notifiee::~Notifiee() { timerDisarm(this); }

Seconds Clock::now() const {
  return mode_ == Mode::manual ? manualNow_ : steadySeconds() - realEpoch_;
}

void Clock::nowIs(Seconds t) {
  // Ignored on a real clock and for an earlier time.
  if (mode_ == Mode::manual && t > manualNow_) manualNow_ = t;
}

void Clock::append(Bucket& b, Notifiee* timer) {
  timer->bucket_ = &b;
  timer->prevArmed_ = b.tail;
  timer->nextArmed_ = nullptr;
  (b.tail != nullptr ? b.tail->nextArmed_ : b.head) = timer;
  b.tail = timer;
}

void Clock::unlink(Bucket& b, Notifiee* timer) {
  (timer->prevArmed_ != nullptr ? timer->prevArmed_->nextArmed_ : b.head) = timer->nextArmed_;
  (timer->nextArmed_ != nullptr ? timer->nextArmed_->prevArmed_ : b.tail) = timer->prevArmed_;
  timer->prevArmed_ = timer->nextArmed_ = nullptr;
  timer->bucket_ = nullptr;
}

void Clock::timerDisarm(Notifiee* timer) {
  if (const Clock* clock = timer->armedOn_) {
    Bucket& b = *timer->bucket_;
    unlink(b, timer);
    // The entry is found by the timer's armed time, so this must run before timeMin_ is reset; b
    // is gone after the erase.
    if (b.head == nullptr) clock->armed_.erase(timer->timeMin_);
  }
  timer->armedOn_ = nullptr;
  timer->timeMin_ = kNever;
}

void Clock::timerArm(Notifiee* timer, Seconds t) const {
  if (timer->armedOn_ == this && timer->timeMin_ == t) {
    // Already armed at t: it goes behind the timers armed since, without touching the map.
    timer->armSeq_ = nextSeq_++;
    // A timer that is not last shares its list, so unlinking it cannot leave the list empty and
    // the bucket stays valid for the append.
    if (timer->nextArmed_ != nullptr) {
      Bucket& b = *timer->bucket_;
      unlink(b, timer);
      append(b, timer);
    }
    return;
  }
  timerDisarm(timer);
  if (!(t < kNever)) return;  // plus infinity or NaN: stays disarmed
  timer->armSeq_ = nextSeq_++;
  timer->timeMin_ = t;
  timer->armedOn_ = this;
  append(armed_[t], timer);
}

Seconds Clock::nextTimerTime() const { return armed_.empty() ? kNever : armed_.begin()->first; }

Clock::Notifiee* Clock::takeDueTimer(Seconds t, U64 seqLimit) const {
  for (auto it = armed_.begin(); it != armed_.end() && it->first <= t; ++it) {
    // A time's timers are in arm order, so when its first was armed too late, all were.
    Notifiee* timer = it->second.head;
    // A later time can still hold an older timer, so the walk goes on: with limit 4 and t = 2, a
    // timer at 1 with number 5 is passed over and one at 2 with number 3 is returned.
    if (timer->armSeq_ >= seqLimit) continue;
    unlink(it->second, timer);
    if (it->second.head == nullptr) armed_.erase(it);
    timer->armedOn_ = nullptr;
    timer->timeMin_ = kNever;
    return timer;
  }
  return nullptr;
}

}  // namespace Qor
