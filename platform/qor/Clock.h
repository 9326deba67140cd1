// The activity loop's clock and its timers. A timer is a clock reactor: timeMinIs(t) replaces
// the armed time; t at or before now fires at the next turn of the loop; kNever (and NaN)
// disarms; a timer is disarmed before onTime runs, so a handler may arm it again.
#pragma once

#include <limits>
#include <map>
#include <utility>

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Qor {

inline constexpr Seconds kNever = std::numeric_limits<Seconds>::infinity();

class Clock : public Entity {
  struct Bucket;

 public:
  class Notifiee : public NotifieeBase {
   public:
    ~Notifiee() override;
    virtual void onTime() {}
    Seconds timeMin() const { return timeMin_; }

   private:
    friend class Clock;
    // The clock holding the armed entry, which may differ from the one the timer now
    // watches; a destroyed or re-pointed timer leaves no entry behind.
    const Clock* armedOn_ = nullptr;  // not owned
    Seconds timeMin_ = kNever;
    U64 armSeq_ = 0;
    // Its place among the timers armed at the same time, in arm order (not owned).
    Bucket* bucket_ = nullptr;
    Notifiee* prevArmed_ = nullptr;
    Notifiee* nextArmed_ = nullptr;
  };

  enum class Mode { real, manual };
  explicit Clock(Mode mode, Name name = "clock");
  ~Clock() override;

  Seconds now() const;
  Mode mode() const { return mode_; }
  // Unique per clock made in this process, so a new loop is told apart from a destroyed one
  // at the same address.
  U64 id() const { return id_; }
  // Manual clock only: time never moves backwards.
  void nowIs(Seconds t);

  NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Timer bookkeeping used by ClockReactor and the activity loop. Arming a timer again at the
  // time it is armed at is what a disarm and re-arm would be (the timer moves behind those
  // armed since, with a new sequence number) at the cost of relinking it in its time's list.
  void timerIs(Notifiee* timer, Seconds t) const {
    // A writer re-arms its timer at 0 for every change of a burst: when the timer is already
    // the newest armed at t, only its sequence number moves, in line.
    if (timer->armedOn_ == this && timer->timeMin_ == t && timer->nextArmed_ == nullptr) {
      timer->armSeq_ = nextSeq_++;
      return;
    }
    timerArm(timer, t);
  }
  // Disarms a timer on whichever clock it is armed.
  static void timerDisarm(Notifiee* timer);
  Seconds nextTimerTime() const;
  // Disarms and returns the earliest timer due at time t that was armed before sequence
  // number seqLimit (ties in arm order), or null. Taking one at a time keeps a handler free to
  // disarm or destroy any other timer.
  Notifiee* takeDueTimer(Seconds t, U64 seqLimit) const;
  U64 nextSeq() const { return nextSeq_; }

 private:
  // The timers armed at one time, oldest arm first; a map node, so its address is stable.
  struct Bucket {
    Notifiee* head = nullptr;
    Notifiee* tail = nullptr;
  };
  void timerArm(Notifiee* timer, Seconds t) const;
  static void append(Bucket& b, Notifiee* timer);
  static void unlink(Bucket& b, Notifiee* timer);
  Mode mode_;
  U64 id_;
  Seconds manualNow_ = 0.0;
  double realEpoch_ = 0.0;
  mutable NotifierList<Notifiee> notifiees_;
  mutable std::map<Seconds, Bucket> armed_;
  mutable U64 nextSeq_ = 1;
};

// A timer: a reactor on a clock.
class ClockReactor : public Reactor<const Clock> {
 public:
  explicit ClockReactor(const PtrInterface* owner, const Ptr<const Clock>& clock = nullptr)
      : Reactor<const Clock>(owner, clock) {}
  // Without a clock a timer cannot be armed; it is disarmed instead.
  void timeMinIs(Seconds t) {
    if (notifier()) {
      notifier()->timerIs(this, t);
    } else {
      Clock::timerDisarm(this);
    }
  }
};

}  // namespace Qor
