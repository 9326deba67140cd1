/*
 * Pins the number and the text of each command kind, and checks that the text, the stream output
 * and the parser agree. A value outside the kinds still prints, but that text does not parse back.
 */
#include "commands/MactCmdType.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Hardware::VornMact;

TEST(MactCmdType, TextFormIsTheNameWithoutUnderscoreAndParsesBack) {
  struct Case {
    MactCmdType type;
    U32 value;
    const char* text;
  };
  const Case cases[] = {
      {macPoll_, 0, "macPoll"},
      {macPollDiff_, 1, "macPollDiff"},
      {cliPollAll_, 2, "cliPollAll"},
      {cliPollUcast_, 3, "cliPollUcast"},
      {cliPollMcast_, 4, "cliPollMcast"},
      {macAging_, 5, "macAging"},
      {macEventFifoCfg_, 6, "macEventFifoCfg"},
      {macInsert_, 7, "macInsert"},
      {macDelete_, 8, "macDelete"},
      {macFlush_, 9, "macFlush"},
      {macMark_, 10, "macMark"},
      {macSweep_, 11, "macSweep"},
      {macMngmntReqAccessFluDb_, 12, "macMngmntReqAccessFluDb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(static_cast<U32>(c.type), c.value);
    EXPECT_EQ(text(c.type), c.text);
    std::ostringstream os;
    os << c.type;
    EXPECT_EQ(os.str(), c.text);
    EXPECT_EQ(mactCmdTypeFromText(c.text), c.type);
  }
  static_assert(sizeof(MactCmdType) == 4);
}

TEST(MactCmdType, ValueOutsideTheKindsPrintsItsNumber) {
  // 13 is the first value after the last kind; the second value shows that the number prints
  // unsigned, not as -1.
  EXPECT_EQ(text(static_cast<MactCmdType>(13)), "MactCmdType(13)");
  EXPECT_EQ(text(static_cast<MactCmdType>(0xffffffff)), "MactCmdType(4294967295)");
}

TEST(MactCmdType, TextThatNamesNoKindDoesNotParse) {
  // Near misses: the match is exact in case, underscore and trailing blank, and neither a bare
  // number nor the fallback text is taken.
  for (const char* t : {"", "macInsert_", "MacInsert", "macinsert", "MactCmdType(13)", "7", "macPoll "}) {
    EXPECT_EQ(mactCmdTypeFromText(t), std::nullopt) << '"' << t << '"';
  }
}

}  // namespace
