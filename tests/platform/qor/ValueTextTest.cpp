/*
 * Checks the text form of flags, integers, strings and hex numbers, each computed in the table and
 * compared in one loop.
 */
#include <gtest/gtest.h>

#include "platform/qor/ValueText.h"

namespace QorTest {
namespace {

TEST(ValueText, SmallIntegersAndFlagsReadAsWords) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // The 8-bit rows matter because a stream prints such types as characters: U8{200} would come out
  // as one byte, not as "200".
  const Case cases[] = {
      {"true", Qor::toText(true), "true"},
      {"false", Qor::toText(false), "false"},
      {"U8 is a number", Qor::toText(U8{200}), "200"},
      {"S8 is a number", Qor::toText(S8{-5}), "-5"},
      {"U32", Qor::toText(U32{4096}), "4096"},
      {"text", Qor::toText(std::string("Vxlan1")), "Vxlan1"},
      {"hex", Qor::hexText(0xFFFFFFFFFFFFFFFFULL), "0xffffffffffffffff"},
      {"hex zero", Qor::hexText(0), "0x0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, c.expected);
  }
}

}  // namespace
}  // namespace QorTest
