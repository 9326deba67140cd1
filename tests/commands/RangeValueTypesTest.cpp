// LemFlushRespIdx and AgeStatus: range-checked values, from numbers and from their text form.
#include <gtest/gtest.h>

#include <sstream>

#include "commands/AgeStatus.h"
#include "commands/LemFlushRespIdx.h"
#include "platform/qor/RangeException.h"

namespace {

using Hardware::VornMact::AgeStatus;
using Hardware::VornMact::LemFlushRespIdx;

// Calls make and turns the outcome into a string: the exception's text when a RangeException is
// thrown, "" when make returns. An empty result therefore means the value was accepted. Other
// exception types are not caught and fail the calling test.
std::string rangeText(auto&& make) {
  try {
    make();
  } catch (const Qor::RangeException& e) {
    return e.what();
  }
  return "";
}

TEST(LemFlushRespIdx, ValuesZeroToTwoOnly) {
  const std::string text = "LemFlushRespIdx::value < 0 or > 2 not allowed";
  for (U32 v = 0; v <= 2; ++v) EXPECT_EQ(LemFlushRespIdx(v).value(), v);
  // 3 is the first value past the limit. 0x100 has a zero low byte, so a check made after
  // narrowing to 8 bits would accept it as 0.
  for (U32 v : {3u, 0x100u, 0xffffffffu}) EXPECT_EQ(rangeText([&] { LemFlushRespIdx{v}; }), text) << v;
  EXPECT_EQ(LemFlushRespIdx(), LemFlushRespIdx(0));
  EXPECT_NE(LemFlushRespIdx(1), LemFlushRespIdx(2));
}

TEST(AgeStatus, ValuesZeroToSevenOnly) {
  const std::string text = "AgeStatus::value < 0 or > 7 not allowed";
  for (U32 v = 0; v <= 7; ++v) EXPECT_EQ(AgeStatus(v).value(), v);
  // 0x107 must not pass as 7 by losing its high bits.
  for (U32 v : {8u, 0x107u, 0xffffffffu}) EXPECT_EQ(rangeText([&] { AgeStatus{v}; }), text) << v;
  EXPECT_EQ(AgeStatus(), AgeStatus(0));
  EXPECT_NE(AgeStatus(6), AgeStatus(7));
}

TEST(RangeValueTypes, TextFormRoundTripsAndBadTextIsOutOfRange) {
  struct Case {
    const char* text;
    bool idxOk;
    bool ageOk;
  };
  // "3" and "7" tell the two ranges apart, and "8" is out of both. The long number does not fit in
  // 64 bits, so it must be refused and not wrapped into range.
  const Case cases[] = {
      {"0", true, true}, {"2", true, true}, {"3", false, true}, {"7", false, true}, {"8", false, false},
      {"-1", false, false}, {"", false, false}, {"1x", false, false}, {" 1", false, false},
      {"99999999999999999999999", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Only acceptance is checked here; the parsed values are compared further down.
    EXPECT_EQ(rangeText([&] { LemFlushRespIdx{std::string_view(c.text)}; }).empty(), c.idxOk);
    EXPECT_EQ(rangeText([&] { AgeStatus{std::string_view(c.text)}; }).empty(), c.ageOk);
  }
  std::ostringstream os;
  os << LemFlushRespIdx(2) << " " << AgeStatus(7);
  EXPECT_EQ(os.str(), "2 7");
  EXPECT_EQ(AgeStatus(std::string_view("5")), AgeStatus(5));
  EXPECT_EQ(LemFlushRespIdx(std::string_view("1")), LemFlushRespIdx(1));
}

}  // namespace
