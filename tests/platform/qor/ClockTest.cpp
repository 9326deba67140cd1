/*
 * Timers are armed, the loop is moved by turns or by advance, and the firing times kept in fired
 * are compared with the expected ones. Together the tests fix when an armed time fires, what
 * replaces or cancels it, and what becomes of it when the timer is destroyed or given another
 * clock. A timer that is not armed reads as kNever. The table test builds a loop per case because
 * cases start at different times; the others use the current loop and take its start as 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/platform/qor/RecordingTimer.h"
#include "tests/platform/qor/Sample.h"

namespace QorTest {
namespace {

using Qor::kNever;
using Qor::Seconds;

Qor::ActivityManager& loop() { return *Qor::activityManager(); }

struct ArmCase {
  const char* name;
  Seconds startAt;               // the loop's time when the arming happens
  std::vector<Seconds> armings;  // timeMinIs calls in order
  std::vector<Seconds> fired;    // firing times over the following 100 seconds
};

const ArmCase kArmCases[] = {
    {"at now fires at once", 0, {0}, {0}},
    {"in the past fires at once", 10, {4}, {10}},
    {"minus infinity fires at once", 10, {-INFINITY}, {10}},
    {"future time fires then", 0, {7}, {7}},
    {"an earlier time replaces a later one", 0, {9, 3}, {3}},
    {"a later time replaces an earlier one", 0, {3, 9}, {9}},
    {"plus infinity disarms", 0, {3, kNever}, {}},
    {"NaN disarms", 0, {3, NAN}, {}},
    {"disarming an idle timer", 0, {kNever}, {}},
};

TEST(ClockReactor, ArmedTimeIsReplacedAndPlusInfinityDisarms) {
  for (const auto& c : kArmCases) {
    SCOPED_TRACE(c.name);
    Qor::ActivityManager manager;
    Qor::ActivityManagerScope scope(manager);
    // Moves the time before the timer is armed, so that an armed time can lie in the past. With a
    // start of 10 and an arming at 4 the timer fires at 10, the loop's time, not at 4.
    manager.advance(c.startAt);
    ActiveOwner owner;
    RecordingTimer timer(&owner);
    // A timer holds one time, so the last call decides: 9 then 3 gives a single firing at 3 and
    // nothing at 9.
    for (Seconds t : c.armings) timer.timeMinIs(t);
    manager.advance(100);
    EXPECT_EQ(timer.fired, c.fired);
    EXPECT_EQ(timer.timeMin(), kNever);
  }
}

TEST(ClockReactor, DueTimerFiresAtTheNextTurnAndOnlyOnce) {
  ActiveOwner owner;
  RecordingTimer timer(&owner);
  timer.timeMinIs(0);
  EXPECT_EQ(timer.timeMin(), 0);
  // Arming at a time already due does not call the handler from within timeMinIs; it takes a turn.
  EXPECT_TRUE(timer.fired.empty());
  EXPECT_TRUE(loop().runTurn());
  EXPECT_EQ(timer.fired.size(), 1U);
  EXPECT_FALSE(loop().runTurn());
  EXPECT_EQ(timer.fired.size(), 1U);
}

TEST(ClockReactor, IsDisarmedBeforeItsHandlerWhichMayArmItAgain) {
  ActiveOwner owner;
  RecordingTimer timer(&owner);
  std::vector<Seconds> armedDuringHandler;
  timer.onTimeDo = [&] {
    // Reads kNever because the arming is cleared before the handler runs. Clearing it afterwards
    // would wipe out the time set on the next line.
    armedDuringHandler.push_back(timer.timeMin());
    // The current firing is already counted, so sizes 1 and 2 arm the timer again and size 3 ends
    // the chain.
    if (timer.fired.size() < 3) timer.timeMinIs(Qor::now() + 1);
  };
  timer.timeMinIs(1);
  loop().advance(10);
  EXPECT_EQ(timer.fired, (std::vector<Seconds>{1, 2, 3}));
  EXPECT_EQ(armedDuringHandler, (std::vector<Seconds>{kNever, kNever, kNever}));
}

TEST(ClockReactor, ArmingAtNowFromAHandlerWaitsForTheNextTurn) {
  ActiveOwner owner;
  RecordingTimer timer(&owner);
  timer.onTimeDo = [&] { timer.timeMinIs(0); };
  timer.timeMinIs(0);
  for (std::size_t turn = 1; turn <= 3; ++turn) {
    // The timer is due again at once, but a turn fires it one time and then ends.
    loop().runTurn();
    EXPECT_EQ(timer.fired.size(), turn);
  }
}

TEST(ClockReactor, InactiveOwnerLetsTheDueTimeGoBy) {
  Qor::Entity owner;
  RecordingTimer timer(&owner);
  timer.timeMinIs(1);
  loop().advance(2);
  // Activated after time 1 has passed: the missed firing is not made up, and the arming is already
  // gone.
  owner.hasNotificationActiveIs(true);
  loop().advance(2);
  EXPECT_TRUE(timer.fired.empty());
  EXPECT_EQ(timer.timeMin(), kNever);
}

TEST(ClockReactor, DestroyedOrRepointedTimerLeavesNothingArmed) {
  ActiveOwner owner;
  Qor::ActivityManager other;
  RecordingTimer killer(&owner);
  auto doomed = std::make_unique<RecordingTimer>(&owner);
  auto moved = std::make_unique<RecordingTimer>(&owner);
  int doomedFired = 0;
  doomed->onTimeDo = [&] { ++doomedFired; };
  // Same due time; the killer was armed first, so it runs first and destroys a due timer.
  killer.timeMinIs(5);
  doomed->timeMinIs(5);
  killer.onTimeDo = [&] { doomed.reset(); };
  // Armed on this loop's clock, then watching another clock, then destroyed.
  moved->timeMinIs(5);
  // Changing clocks has to take the arming off this loop's clock too, or an entry for a destroyed
  // timer would be waiting there at time 5.
  moved->notifierIs(other.clock());
  moved.reset();
  loop().advance(10);
  EXPECT_EQ(killer.fired, (std::vector<Seconds>{5}));
  EXPECT_EQ(doomedFired, 0);
  // Asks the clock itself, since a stale entry need not show as a firing.
  EXPECT_EQ(loop().clock()->nextTimerTime(), kNever);
}

}  // namespace
}  // namespace QorTest
