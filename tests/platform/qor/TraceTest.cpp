/*
 * Checks which trace lines get written and which sink receives them. A facility holds a set of
 * enabled levels, and QTRACE formats a line only when its level is among them. TraceCapture swaps
 * in its own levels and sink while it lives; captures nest, and the end of each one brings back
 * what was there before. Tests that set levels or the sink directly reset them at the end, since
 * other tests share them.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/qor/Trace.h"

namespace QorTest {
namespace {

// A trace operand that counts how often it is formatted.
struct Counted {
  // A pointer, so that formatting a const operand can still be counted.
  int* formatted;
};
std::ostream& operator<<(std::ostream& os, const Counted& c) {
  ++*c.formatted;
  return os << "counted";
}

struct LevelCase {
  const char* name;
  int enabledUpTo;  // -1: facility off
  int level;
  bool written;
};

const LevelCase kLevelCases[] = {
    {"facility off", -1, 0, false},
    {"level 0 enabled", 0, 0, true},
    {"level above the enabled ones", 3, 4, false},
    {"highest enabled level", 3, 3, true},
    {"level 9 with all enabled", 9, 9, true},
    {"level past 9", 9, 10, false},
    {"negative level", 9, -1, false},
};

TEST(Trace, LineIsFormattedOnlyWhenItsFacilityAndLevelAreEnabled) {
  for (const auto& c : kLevelCases) {
    SCOPED_TRACE(c.name);
    Qor::TraceCapture capture("QorTestLevels", c.enabledUpTo);
    int formatted = 0;
    QTRACE(Qor::traceFacility("QorTestLevels"), c.level, "x=" << Counted{&formatted});
    EXPECT_EQ(formatted, c.written ? 1 : 0);
    EXPECT_EQ(capture.lines(),
              c.written ? std::vector<std::string>{"x=counted"} : std::vector<std::string>{});
  }
}

TEST(TraceCapture, KeepsItsFacilityAndRestoresLevelsAndSink) {
  std::vector<Qor::TraceLine> elsewhere;
  // The new sink holds a reference to elsewhere, so the original must be back in place before this
  // test returns.
  Qor::TraceSink original = Qor::traceSinkIs([&](const Qor::TraceLine& l) { elsewhere.push_back(l); });
  Qor::TraceFacility& a = Qor::traceFacility("QorTestA");
  Qor::TraceFacility& b = Qor::traceFacility("QorTestB");
  // Bit n stands for level n: 0x1 enables level 0, and 0x3 enables levels 0 and 1.
  a.levelsIs(0x1);
  b.levelsIs(0x3);
  {
    Qor::TraceCapture captureA("QorTestA");
    {
      Qor::TraceCapture captureB("QorTestB", 5);
      // The inner capture is for B, so this line passes through it to captureA.
      QTRACE(a, 7, "to A");
      QTRACE(b, 5, "to B");
      EXPECT_EQ(captureB.lines(), std::vector<std::string>{"to B"});
    }
    EXPECT_EQ(b.levels(), 0x3U);
    QTRACE(b, 1, "B after its capture");
    EXPECT_EQ(captureA.lines(), std::vector<std::string>{"to A"});
  }
  EXPECT_EQ(a.levels(), 0x1U);
  QTRACE(a, 0, "A after its capture");
  ASSERT_EQ(elsewhere.size(), 2U);
  EXPECT_EQ(elsewhere[0].facility, "QorTestB");
  EXPECT_EQ(elsewhere[0].level, 1);
  EXPECT_EQ(elsewhere[0].text, "B after its capture");
  EXPECT_EQ(elsewhere[1].text, "A after its capture");
  Qor::traceSinkIs(std::move(original));
  a.levelsIs(0);
  b.levelsIs(0);
}

TEST(Trace, AllFacilitiesSettingCoversFacilitiesMadeLater) {
  Qor::TraceFacility& before = Qor::traceFacility("QorTestBefore");
  // Set before the second facility is first asked for, so that one must pick the level up when it
  // is made.
  Qor::traceLevelIs("*", 2);
  Qor::TraceFacility& after = Qor::traceFacility("QorTestMadeAfterStar");
  EXPECT_TRUE(before.enabled(2));
  EXPECT_TRUE(after.enabled(2));
  EXPECT_FALSE(after.enabled(3));
  Qor::traceLevelIs("QorTestBefore", -1);
  EXPECT_FALSE(before.enabled(0));
  Qor::traceLevelIs("*", -1);
  EXPECT_FALSE(after.enabled(0));
}

}  // namespace
}  // namespace QorTest
