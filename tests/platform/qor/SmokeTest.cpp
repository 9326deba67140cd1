/*
 * A timer set to a time that has already come does not fire inside timeMinIs() but in the next
 * turn, and then once.
 */
#include <gtest/gtest.h>

#include "platform/qor/ActivityManager.h"

TEST(ActivityManager, TimerAtNowFiresNextTurn) {
  struct Owner : Qor::Entity {} owner;
  owner.hasNotificationActiveIs(true);
  struct Timer : Qor::ClockReactor {
    using Qor::ClockReactor::ClockReactor;
    void onTime() override { ++fired; }
    int fired = 0;
  } timer(&owner, Qor::activityManager()->clock());
  timer.timeMinIs(0);
  EXPECT_EQ(timer.fired, 0);
  Qor::activityManager()->runTurn();
  EXPECT_EQ(timer.fired, 1);
}
