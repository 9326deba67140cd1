/*
 * Checks how a log handle limits its messages over loop time, and how a format and its argument
 * texts become one message. The limit tests put their own ActivityManager in scope and move its
 * clock with advance(), so no real time passes. Messages that get through land in a record list
 * shared by the tests, which is why each test that logs clears it at the end.
 */
#include <gtest/gtest.h>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/SysLog.h"

namespace QorTest {
namespace {

using Qor::Seconds;

struct Attempt {
  // Loop time, not a delay. Times in a row must not go down, since the test turns each into a step
  // forward from now.
  Seconds at;
  bool passes;
};

struct LimitCase {
  const char* name;
  Seconds interval;
  Seconds burst;
  // The most messages that pass in total; 0 sets no such cap.
  U32 count;
  std::vector<Attempt> attempts;
};

// In the burst row the passes at 0, 1 and 2 use up the burst and 3 is held back; at 61 a minute
// has gone by since the burst began and messages pass again. In the count row the interval alone
// would let 20 through, but two messages have passed already.
const LimitCase kLimitCases[] = {
    {"one per minute", 60, 1, 0, {{0, true}, {0, false}, {59, false}, {60, true}, {119, false}, {500, true}}},
    {"burst of three per minute",
     60,
     3,
     0,
     {{0, true}, {1, true}, {2, true}, {3, false}, {61, true}, {62, true}}},
    {"count caps the total", 10, 1, 2, {{0, true}, {5, false}, {10, true}, {20, false}, {1000, false}}},
    {"no interval means no limit", 0, 1, 0, {{0, true}, {0, true}, {0, true}}},
};

TEST(LogHandle, RateLimitHoldsBackMessagesPastBurstPerIntervalAndPastCount) {
  for (const auto& c : kLimitCases) {
    SCOPED_TRACE(c.name);
    Qor::ActivityManager manager;
    Qor::ActivityManagerScope scope(manager);
    Qor::sysLogRecordsClear();
    const Qor::LogHandle handle("QORTEST_LIMIT", 3, c.interval, c.burst, c.count);
    std::size_t passed = 0;
    for (std::size_t i = 0; i < c.attempts.size(); ++i) {
      SCOPED_TRACE(i);
      manager.advance(c.attempts[i].at - Qor::now());
      EXPECT_EQ(handle.log("message " + std::to_string(i)), c.attempts[i].passes);
      passed += c.attempts[i].passes ? 1 : 0;
    }
    // Must stop the test on a mismatch, because front() below needs a record. The first attempt
    // passes in each row, so the front record is "message 0".
    ASSERT_EQ(Qor::sysLogRecords().size(), passed);
    EXPECT_EQ(Qor::sysLogRecords().front().name, "QORTEST_LIMIT");
    EXPECT_EQ(Qor::sysLogRecords().front().severity, 3);
    EXPECT_EQ(Qor::sysLogRecords().front().text, "message 0");
  }
  Qor::sysLogRecordsClear();
}

// Handles are made once per process; each test's loop must start with a fresh limit.
TEST(LogHandle, NewLoopStartsTheLimitAfresh) {
  static const Qor::LogHandle handle("QORTEST_FRESH", 3, 60.0, 1.0, 0);
  // The second loop starts at 0, earlier than the pass at 30 in the first, and the third repeats
  // the same time. A limit that kept the last pass from an older loop would hold "first" back.
  for (Seconds startAt : {30.0, 0.0, 0.0}) {
    SCOPED_TRACE(startAt);
    Qor::ActivityManager manager;
    Qor::ActivityManagerScope scope(manager);
    manager.advance(startAt);
    EXPECT_TRUE(handle.log("first"));
    EXPECT_FALSE(handle.log("second"));
  }
  Qor::sysLogRecordsClear();
}

struct TextCase {
  const char* name;
  const char* format;
  std::vector<std::string> args;
  std::string text;
};

// Flags and widths do not pad: "a" goes in as it is for %-5s. Inserted text is not scanned again,
// or the %d inside the first argument would take "y".
const TextCase kTextCases[] = {
    {"placeholders in order",
     "mac address %s in Vlan %d ",
     {"00:1c:73:00:00:01", "10"},
     "mac address 00:1c:73:00:00:01 in Vlan 10 "},
    {"flags, width and length letters", "[%-5s|%08lx]", {"a", "ff"}, "[a|ff]"},
    {"percent sign", "100%% of %s", {"x"}, "100% of x"},
    {"argument text is not a format", "%s and %s", {"%s%d", "y"}, "%s%d and y"},
    {"placeholder without argument stays", "%s in Vlan %d", {"m"}, "m in Vlan %d"},
    {"trailing percent", "50%", {}, "50%"},
};

TEST(Log, PlaceholdersAreFilledWithTheArgumentTexts) {
  for (const auto& c : kTextCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Qor::logText(c.format, c.args), c.text);
  }
}

TEST(Log, RaisesTheHandlesMessageThroughTheRateLimit) {
  Qor::sysLogRecordsClear();
  const Qor::LogHandle handle("QORTEST_FORMAT", 3, "mac address %s in Vlan %d ", "why", "what to do", 60.0,
                              1.0, 0);
  EXPECT_TRUE(Qor::log(handle, std::string("00:00:00:00:00:01"), 7));
  // The clock has not moved since the first call, so the burst of 1 is used up.
  EXPECT_FALSE(Qor::log(handle, std::string("00:00:00:00:00:02"), 8));
  ASSERT_EQ(Qor::sysLogRecords().size(), 1U);
  EXPECT_EQ(Qor::sysLogRecords()[0].text, "mac address 00:00:00:00:00:01 in Vlan 7 ");
  EXPECT_EQ(handle.explanation(), "why");
  EXPECT_EQ(handle.recommendedAction(), "what to do");
  Qor::sysLogRecordsClear();
}

}  // namespace
}  // namespace QorTest
