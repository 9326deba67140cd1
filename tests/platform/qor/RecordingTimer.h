// A timer on the test's loop clock that records the time of each firing and may run an action.
#pragma once

#include <functional>
#include <vector>

#include "platform/qor/ActivityManager.h"

namespace QorTest {

class RecordingTimer : public Qor::ClockReactor {
 public:
  explicit RecordingTimer(const Qor::PtrInterface* owner,
                          Qor::Ptr<const Qor::Clock> clock = Qor::activityManager()->clock())
      : Qor::ClockReactor(owner, clock) {}
  void onTime() override {
    fired.push_back(Qor::now());
    if (onTimeDo) onTimeDo();
  }
  std::vector<Qor::Seconds> fired;
  std::function<void()> onTimeDo;
};

}  // namespace QorTest
