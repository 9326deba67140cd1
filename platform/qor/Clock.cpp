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

Clock::~Clock() {
  for (auto& [key, timer] : armed_) {
    timer->armedOn_ = nullptr;
    timer->timeMin_ = kNever;
  }
}

Clock::Notifiee::~Notifiee() { timerDisarm(this); }

Seconds Clock::now() const {
  return mode_ == Mode::manual ? manualNow_ : steadySeconds() - realEpoch_;
}

void Clock::nowIs(Seconds t) {
  if (mode_ == Mode::manual && t > manualNow_) manualNow_ = t;
}

void Clock::timerDisarm(Notifiee* timer) {
  if (timer->armedOn_ != nullptr) timer->armedOn_->armed_.erase(Key{timer->timeMin_, timer->armSeq_});
  timer->armedOn_ = nullptr;
  timer->timeMin_ = kNever;
}

void Clock::timerIs(Notifiee* timer, Seconds t) const {
  timerDisarm(timer);
  if (!(t < kNever)) return;  // plus infinity or NaN: stays disarmed
  timer->armSeq_ = nextSeq_++;
  timer->timeMin_ = t;
  timer->armedOn_ = this;
  armed_.emplace(Key{t, timer->armSeq_}, timer);
}

Seconds Clock::nextTimerTime() const { return armed_.empty() ? kNever : armed_.begin()->first.first; }

Clock::Notifiee* Clock::takeDueTimer(Seconds t, U64 seqLimit) const {
  for (auto it = armed_.begin(); it != armed_.end() && it->first.first <= t; ++it) {
    if (it->first.second >= seqLimit) continue;
    Notifiee* timer = it->second;
    armed_.erase(it);
    timer->armedOn_ = nullptr;
    timer->timeMin_ = kNever;
    return timer;
  }
  return nullptr;
}

}  // namespace Qor
