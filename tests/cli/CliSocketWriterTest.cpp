#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "cli/CliSocketWriter.h"
#include "platform/qor/ActivityManager.h"

namespace Hardware::VornMact {
namespace {

struct Owner : Qor::Entity {
  Owner() : Qor::Entity("owner") { hasNotificationActiveIs(true); }
};

struct SocketPair {
  SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
  ~SocketPair() {
    if (fds[0] >= 0) ::close(fds[0]);
  }
  int reader() const { return fds[0]; }
  int writer() const { return fds[1]; }  // the writer under test owns and closes it
  void hangUp() {
    ::close(fds[0]);
    fds[0] = -1;
  }
  // Takes up to limit bytes without waiting; false once the writer has closed its end and
  // everything was taken.
  bool take(std::string& got, std::size_t limit = std::string::npos) const {
    char buf[65536];
    while (limit > 0) {
      const ssize_t n = ::recv(fds[0], buf, std::min(sizeof buf, limit), MSG_DONTWAIT);
      if (n == 0) return false;
      if (n < 0) return true;
      got.append(buf, std::size_t(n));
      if (limit != std::string::npos) limit -= std::size_t(n);
    }
    return true;
  }
  int fds[2] = {-1, -1};
};

// Numbered lines, much more than a socket pair buffers.
std::string lines(std::size_t bytes) {
  std::string text;
  for (U32 i = 0; text.size() < bytes; ++i) text += "| row " + std::to_string(i) + std::string(50, '.') + "|\n";
  return text;
}
const std::string kText = lines(4 << 20);

Qor::ActivityManager& loop() { return *Qor::activityManager(); }

TEST(CliSocketWriter, ARequesterThatStopsReadingIsDroppedAfterTheLimitWithARowBoundaryEnd) {
  Owner owner;
  SocketPair p;
  int ended = 0;
  CliSocketWriter out(&owner, p.writer(), kText, [&] { ++ended; });
  EXPECT_FALSE(out.start());
  EXPECT_EQ(Qor::now(), 0.0) << "start never waits";
  std::string got;
  ASSERT_TRUE(p.take(got, 1000));  // takes a little, then stops reading without hanging up
  loop().runUntilIdle();
  const U64 sentWhileTaking = out.bytesSent();
  loop().advance(2.9);
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(out.isEnded());
  loop().advance(0.2);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(out.isEnded());
  EXPECT_TRUE(out.lost());
  EXPECT_TRUE(out.noProgress());
  EXPECT_EQ(out.bytesSent(), sentWhileTaking);
  EXPECT_LT(out.bytesSent(), kText.size());
  EXPECT_EQ(out.bytesHeld(), 0U) << "the rest of the report is freed";
  EXPECT_FALSE(p.take(got)) << "the writer closed its end";
  EXPECT_EQ(got.size(), out.bytesSent());
  EXPECT_TRUE(got == kText.substr(0, got.size()));
  EXPECT_EQ(got.back(), '\n') << "the text ends at a row";
  EXPECT_EQ(loop().fdWatchCount(), 0U);
}

TEST(CliSocketWriter, AReaderThatKeepsTakingGetsEverythingInOrderHoweverSlowly) {
  Owner owner;
  SocketPair p;
  int ended = 0;
  CliSocketWriter out(&owner, p.writer(), kText, [&] { ++ended; });
  EXPECT_FALSE(out.start());
  std::string got;
  // 16 kB every 2.9 s of the loop's clock, while the connection holds about 200 kB: the
  // report takes over ten minutes, and the connection is never ready for more for long stretches.
  for (int step = 0; step < 1000 && p.take(got, 16 * 1024); ++step) loop().advance(2.9);
  EXPECT_GT(Qor::now(), 600.0);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(out.lost());
  EXPECT_EQ(out.bytesSent(), kText.size());
  EXPECT_EQ(got.size(), kText.size());
  EXPECT_TRUE(got == kText);
}

TEST(CliSocketWriter, ATextTheConnectionTakesAtOnceEndsAtStart) {
  Owner owner;
  SocketPair p;
  int ended = 0;
  CliSocketWriter out(&owner, p.writer(), "Fap1\nrow\n", [&] { ++ended; });
  EXPECT_TRUE(out.start());
  EXPECT_EQ(ended, 0) << "start says so itself";
  EXPECT_FALSE(out.lost());
  std::string got;
  EXPECT_FALSE(p.take(got));
  EXPECT_EQ(got, "Fap1\nrow\n");
  EXPECT_EQ(loop().fdWatchCount(), 0U);
  EXPECT_FALSE(loop().hasPendingWork()) << "no timer left behind";
}

TEST(CliSocketWriter, ARequesterThatGoesEndsTheDeliveryWithoutASignal) {
  struct Case {
    const char* name;
    bool goneBeforeStart;
  };
  for (const Case c : {Case{"gone before the report", true}, Case{"gone in the middle of the report", false}}) {
    SCOPED_TRACE(c.name);
    Owner owner;
    SocketPair p;
    // The ended handler may destroy the writer, as its owner does.
    std::unique_ptr<CliSocketWriter> out;
    int ended = 0;
    out = std::make_unique<CliSocketWriter>(&owner, p.writer(), kText, [&] {
      ++ended;
      EXPECT_TRUE(out->lost());
      EXPECT_EQ(out->bytesHeld(), 0U);
      out.reset();
    });
    if (c.goneBeforeStart) {
      p.hangUp();
      EXPECT_TRUE(out->start());
      EXPECT_TRUE(out->lost());
      EXPECT_EQ(out->bytesSent(), 0U);
      EXPECT_FALSE(out->noProgress());
      continue;
    }
    EXPECT_FALSE(out->start());
    p.hangUp();
    loop().runUntilIdle();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Qor::now(), 0.0) << "noticed at once, not at the limit";
    EXPECT_EQ(loop().fdWatchCount(), 0U);
  }
}

TEST(CliSocketWriter, AWriterThatGoesFirstClosesItsConnection) {
  Owner owner;
  SocketPair p;
  {
    CliSocketWriter out(&owner, p.writer(), kText, [] { ADD_FAILURE() << "no end runs"; });
    EXPECT_FALSE(out.start());
  }
  EXPECT_EQ(loop().fdWatchCount(), 0U);
  std::string got;
  EXPECT_FALSE(p.take(got));
  EXPECT_TRUE(got == kText.substr(0, got.size()));
  loop().advance(10.0);
}

}  // namespace
}  // namespace Hardware::VornMact
