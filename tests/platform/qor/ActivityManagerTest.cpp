/*
 * Posted work and timers run in turns of an event loop, and the tests pin down their order and
 * what happens when a callback throws. Work is queued by post or by arming a timer; runTurn,
 * runUntilIdle or advance then drives it, and advance also moves the time. Callbacks append to a
 * list or set a flag, which is compared afterwards. Tests that use absolute times on the current
 * loop need it to start at 0, while the exception and scope tests install loops of their own.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/RangeException.h"
#include "platform/qor/Trace.h"
#include "tests/platform/qor/RecordingTimer.h"
#include "tests/platform/qor/Sample.h"

namespace QorTest {
namespace {

using Qor::Seconds;

// Looked up at each call, so it follows the loop that is installed at that moment.
Qor::ActivityManager& loop() { return *Qor::activityManager(); }

TEST(ActivityManager, WorkPostedOrTimersArmedDuringATurnWaitForTheNext) {
  ActiveOwner owner;
  RecordingTimer timer(&owner);
  std::vector<std::string> ran;
  timer.onTimeDo = [&] { ran.push_back("timer"); };
  loop().post([&] {
    ran.push_back("a");
    // This post and the arming below happen while the turn is running, so neither joins it,
    // although the timer is already due. The first turn runs a and b, the second c and the timer.
    loop().post([&] { ran.push_back("c"); });
    timer.timeMinIs(0);
  });
  loop().post([&] { ran.push_back("b"); });
  EXPECT_TRUE(loop().runTurn());
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(loop().hasPendingWork());
  EXPECT_TRUE(loop().runTurn());
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "timer"}));
  EXPECT_FALSE(loop().hasPendingWork());
  EXPECT_EQ(loop().runUntilIdle(), 0U);
}

TEST(ActivityManager, AdvanceStopsAtEveryDueTimerInTimeThenArmOrder) {
  ActiveOwner owner;
  std::vector<std::string> order;
  RecordingTimer late(&owner), tieFirst(&owner), tieSecond(&owner), chained(&owner);
  late.onTimeDo = [&] { order.push_back("late"); };
  tieFirst.onTimeDo = [&] {
    order.push_back("tieFirst");
    // Armed at time 2 for time 3, in the middle of the advance. The advance has to notice it and
    // stop at 3 before going on to late at 5.
    chained.timeMinIs(Qor::now() + 1);
  };
  tieSecond.onTimeDo = [&] { order.push_back("tieSecond"); };
  chained.onTimeDo = [&] { order.push_back("chained"); };
  late.timeMinIs(5);
  tieFirst.timeMinIs(2);
  tieSecond.timeMinIs(2);
  loop().advance(10);
  EXPECT_EQ(order, (std::vector<std::string>{"tieFirst", "tieSecond", "chained", "late"}));
  EXPECT_EQ(tieSecond.fired, (std::vector<Seconds>{2}));
  EXPECT_EQ(chained.fired, (std::vector<Seconds>{3}));
  EXPECT_EQ(late.fired, (std::vector<Seconds>{5}));
  // The clock ends at the full 10, past the last firing at 5.
  EXPECT_EQ(Qor::now(), 10);
}

TEST(ActivityManager, RearmingAtTheArmedTimeFiresAsADisarmAndRearmWould) {
  ActiveOwner owner;
  std::vector<std::string> order;
  RecordingTimer a(&owner), b(&owner), c(&owner), d(&owner);
  a.onTimeDo = [&] {
    order.push_back("a");
    d.timeMinIs(0);  // armed before the turn began, armed again during it
  };
  b.onTimeDo = [&] { order.push_back("b"); };
  c.onTimeDo = [&] { order.push_back("c"); };
  d.onTimeDo = [&] { order.push_back("d"); };
  // The firing order starts as b, a, c, d. Arming b again makes it a, c, d, b, and arming c again
  // makes it a, d, b, c: an unchanged time still counts as a new arming and goes to the back of
  // its equals.
  b.timeMinIs(0);
  a.timeMinIs(0);
  c.timeMinIs(0);
  d.timeMinIs(0);
  b.timeMinIs(0);  // behind a, c and d
  c.timeMinIs(0);  // behind b
  c.timeMinIs(0);  // the last already: stays last
  EXPECT_TRUE(loop().runTurn());
  // d stood ahead of b and was due, but the handler of a armed it again during the turn and so
  // moved it to the next one.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(loop().runTurn());
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_FALSE(loop().runTurn());
}

TEST(ActivityManager, AdvanceStopsAtAStepThatNeverGoesIdle) {
  ActiveOwner owner;
  RecordingTimer spinner(&owner), later(&owner);
  // Becomes due again at the same time on each firing, so the step at time 1 has no natural end.
  spinner.onTimeDo = [&] { spinner.timeMinIs(Qor::now()); };
  spinner.timeMinIs(1);
  later.timeMinIs(5);
  // The second argument bounds the work done at one point in time. After 100 firings at time 1 the
  // advance gives up there, so the clock reaches neither 5 nor 10.
  loop().advance(10, 100);
  EXPECT_EQ(Qor::now(), 1);
  EXPECT_EQ(spinner.fired.size(), 100U);
  EXPECT_TRUE(later.fired.empty());
}

struct EscapeCase {
  const char* name;
  bool inTimer;
  void (*raise)();
  // Begins with the name given to post, or with "timer" when a timer handler threw.
  std::string trace;
};

const EscapeCase kEscapeCases[] = {
    {"standard exception from posted work", false, [] { throw std::runtime_error("boom"); },
     "thrower: exception: boom"},
    {"range exception from a timer", true,
     [] { throw Qor::RangeException("LemFlushRespIdx::value < 0 or > 2 not allowed"); },
     "timer: exception: LemFlushRespIdx::value < 0 or > 2 not allowed"},
    {"exception of another type from a timer", true, [] { throw 42; }, "timer: exception of unknown type"},
};

TEST(ActivityManager, EscapingExceptionIsTracedOnQorLevelZeroAndTheLoopGoesOn) {
  for (const auto& c : kEscapeCases) {
    SCOPED_TRACE(c.name);
    // Declared before the scope, so the scope puts the previous loop back before this one is
    // destroyed.
    Qor::ActivityManager manager;
    Qor::ActivityManagerScope scope(manager);
    Qor::TraceCapture trace("Qor", 0);
    ActiveOwner owner;
    RecordingTimer thrower(&owner), after(&owner);
    bool postedAfter = false;
    if (c.inTimer) {
      thrower.onTimeDo = c.raise;
      thrower.timeMinIs(0);
    } else {
      manager.post(c.raise, "thrower");
    }
    // This timer and the post below are queued after the thrower, to show that its exception costs
    // neither of them their run.
    after.timeMinIs(0);
    manager.post([&] { postedAfter = true; });
    manager.runUntilIdle();
    EXPECT_EQ(trace.lines(), std::vector<std::string>{c.trace});
    EXPECT_TRUE(postedAfter);
    EXPECT_EQ(after.fired.size(), 1U);
  }
}

TEST(ActivityManager, FatalAssertionFromAHandlerIsNeverSwallowed) {
  Qor::TraceCapture trace("Qor");
  ActiveOwner owner;
  RecordingTimer timer(&owner);
  timer.onTimeDo = [] { Qor::assertThat(false, "maxBatchSize()"); };
  timer.timeMinIs(0);
  bool laterRan = false;
  loop().post([&] { laterRan = true; });
  try {
    loop().runUntilIdle();
    // Reached if the loop swallowed the assertion; without this line the test would pass in that
    // case.
    ADD_FAILURE() << "no fatal assertion";
  } catch (const Qor::FatalAssertion& e) {
    EXPECT_EQ(e.text(), "maxBatchSize()");
  }
  // The work was posted after the timer was armed, yet it has run by the time the assertion leaves
  // the loop.
  EXPECT_TRUE(laterRan);
  // Unlike the exceptions above, the assertion goes to the caller and leaves no trace line.
  EXPECT_TRUE(trace.lines().empty());
}

TEST(ActivityManager, ScopeInstallsALoopAndRestoresThePreviousOne) {
  Qor::ActivityManager* outer = Qor::activityManager();
  Qor::ActivityManager inner;
  {
    Qor::ActivityManagerScope scope(inner);
    EXPECT_EQ(Qor::activityManager(), &inner);
    inner.advance(3);
    EXPECT_EQ(Qor::now(), 3);
  }
  EXPECT_EQ(Qor::activityManager(), outer);
  // The time is read from the installed loop, and advancing the inner one to 3 did not move the
  // outer clock.
  EXPECT_EQ(Qor::now(), 0);
}

}  // namespace
}  // namespace QorTest
