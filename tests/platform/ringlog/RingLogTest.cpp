/*
 * Checks the ring log through the file it writes: the file's name, which records it keeps, and its
 * state after a failed open. The log is a single one for the process, so TearDown() closes it and
 * removes its file after each test. RINGLOGDIR points at a scratch directory, where names without
 * a directory end up.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/ringlog/RingLog.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/ScratchDir.h"

namespace {

// Gives empty text for a file that cannot be read, so a test for missing text should also look for
// text that must be there.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RingLogTest : public testing::Test {
 protected:
  void SetUp() override { env_.set("RINGLOGDIR", dir_.path()); }
  void TearDown() override {
    const std::string path = RingLog::path();
    RingLog::close();
    // An empty path means that no file is open, so there is nothing to remove.
    if (!path.empty()) std::remove(path.c_str());
  }
  RingLog::SizeSpec sizes(U32 each) {
    RingLog::SizeSpec s;
    s.entries.fill(each);
    return s;
  }

  // Declared before env_, so it is destroyed after it.
  TestSupport::ScratchDir dir_;

 private:
  TestSupport::EnvGuard env_;
};

TEST_F(RingLogTest, PercentDBecomesThePidAndOtherPercentsStayLiteral) {
  const std::string pid = std::to_string(::getpid());
  EXPECT_EQ(RingLog::expandPid("agent-%d.rl"), "agent-" + pid + ".rl");
  // Each %d is replaced, not just the first. If the name were used as a printf format, %s and %n
  // would read arguments that do not exist.
  EXPECT_EQ(RingLog::expandPid("%s%n%x-%d-%d"), "%s%n%x-" + pid + "-" + pid);
  EXPECT_EQ(RingLog::expandPid("trailing%"), "trailing%");
  ASSERT_TRUE(RingLog::initialize("%s-%n-%d.rl", sizes(32), nullptr, 0, 24));
  EXPECT_EQ(RingLog::path(), dir_.path() + "/%s-%n-" + pid + ".rl");
}

TEST_F(RingLogTest, RecordsMadeWhileNoFileIsOpenAreDropped) {
  RingLog::record("before");
  ASSERT_TRUE(RingLog::initialize("dropped.rl", sizes(32), nullptr, 0, 24));
  RingLog::log("during ", 42);
  const std::string path = RingLog::path();
  RingLog::close();
  RingLog::record("after");
  EXPECT_FALSE(RingLog::isOpen());
  const std::string text = fileText(path);
  EXPECT_EQ(text.find("before"), std::string::npos);
  EXPECT_NE(text.find("during 42"), std::string::npos);
  EXPECT_EQ(text.find("after"), std::string::npos);
  std::remove(path.c_str());
}

TEST_F(RingLogTest, TheFileKeepsTheMostRecentRecordsWithinTwiceTheRing) {
  ASSERT_TRUE(RingLog::initialize("recent.rl", sizes(1), nullptr, 0, 24));  // a ring of ten records
  for (int i = 0; i < 1000; ++i) RingLog::log("record ", i, ";");
  // Read while the log is still open, so the records must reach the file without a close().
  const std::string text = fileText(RingLog::path());
  std::size_t lines = 0;
  for (char ch : text) lines += ch == '\n' ? 1 : 0;
  EXPECT_LE(lines, 20u);
  EXPECT_GE(lines, 10u);
  EXPECT_NE(text.find("record 999;"), std::string::npos);
  // At most 20 lines remain, so the oldest record kept can be no older than 980.
  EXPECT_EQ(text.find("record 900;"), std::string::npos);
}

TEST_F(RingLogTest, AFileThatCannotBeOpenedLeavesTheTraceClosed) {
  EXPECT_FALSE(RingLog::initialize("/nonexistent-dir/x.rl", sizes(32), nullptr, 0, 24));
  EXPECT_FALSE(RingLog::isOpen());
  EXPECT_EQ(RingLog::path(), "");
  // Also when a file was open before: the failed call has closed it.
  ASSERT_TRUE(RingLog::initialize("first.rl", sizes(32), nullptr, 0, 24));
  // Saved here because the failed call below empties path(), and TearDown() would then not find
  // this file.
  const std::string first = RingLog::path();
  EXPECT_FALSE(RingLog::initialize("/nonexistent-dir/x.rl", sizes(32), nullptr, 0, 24));
  EXPECT_FALSE(RingLog::isOpen());
  std::remove(first.c_str());
}

}  // namespace
