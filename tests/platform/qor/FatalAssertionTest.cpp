#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/RangeException.h"

namespace QorTest {
namespace {

const char* const kTexts[] = {
    "maxBatchSize()",
    "0 && \"Invalid ChipType\"",
    "fapRevMajor != Hardware::Vorn::majorUnknown_",
    "",
};

TEST(FatalAssertion, ThrowingHandlerCarriesTheExactText) {
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    EXPECT_NO_THROW(Qor::assertThat(true, text));
    try {
      Qor::assertThat(false, text);
      ADD_FAILURE() << "assertThat returned";
    } catch (const Qor::FatalAssertion& e) {
      EXPECT_EQ(e.text(), text);
    }
    try {
      Qor::fatal(text);
    } catch (const Qor::FatalAssertion& e) {
      EXPECT_EQ(e.text(), text);
    }
  }
}

// Throws a type other than FatalAssertion, so that the catch shows which handler ran.
void recordingHandler(const std::string& text) { throw std::runtime_error("recorded " + text); }

TEST(FatalAssertion, ScopedThrowingHandlerRestoresThePreviousHandler) {
  Qor::FatalAssertionHandler original = Qor::fatalAssertionHandlerIs(&recordingHandler);
  {
    Qor::ThrowOnFatalAssertion scoped;
    EXPECT_THROW(Qor::fatal("inside"), Qor::FatalAssertion);
  }
  try {
    Qor::fatal("outside");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "recorded outside");
  }
  // This handler was installed without a scope, so it has to be put back by hand or later tests
  // would meet it.
  Qor::fatalAssertionHandlerIs(original);
}

void returningHandler(const std::string&) {}

TEST(FatalAssertionDeathTest, DefaultHandlerWritesTheTextAndAborts) {
  EXPECT_DEATH(
      {
        Qor::fatalAssertionHandlerIs(nullptr);  // back to the default
        Qor::assertThat(false, "hdr->numEntries == macCount");
      },
      "Fatal assertion: hdr->numEntries == macCount");
  EXPECT_DEATH(
      {
        Qor::fatalAssertionHandlerIs(&returningHandler);
        Qor::fatal("returned");
      },
      "");
}

// Output still held in standard output's buffer is written before the assertion's text, so a
// stop into a pipe or a file keeps what the process printed before it.
TEST(FatalAssertionDeathTest, DefaultHandlerWritesHeldStandardOutputFirst) {
  EXPECT_DEATH(
      {
        Qor::fatalAssertionHandlerIs(nullptr);
        std::fflush(stdout);
        ::dup2(2, 1);  // standard output into what the death test reads
        std::printf("held by printf, ");
        std::cout << "held by cout, ";
        Qor::fatal("stopped");
      },
      "held by printf, held by cout, Fatal assertion: stopped");
}

TEST(RangeException, CarriesTheExactTextAsAnOutOfRangeError) {
  try {
    throw Qor::RangeException("LemFlushRespIdx::value < 0 or > 2 not allowed");
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "LemFlushRespIdx::value < 0 or > 2 not allowed");
  }
}

}  // namespace
}  // namespace QorTest
