#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/qor/FdReactor.h"
#include "tests/platform/qor/RecordingTimer.h"
#include "tests/platform/qor/Sample.h"

namespace QorTest {
namespace {

Qor::ActivityManager& loop() { return *Qor::activityManager(); }

// Both ends of a connected stream socket pair, closed at the end of the test.
struct SocketPair {
  SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
  ~SocketPair() {
    for (int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  void put(const std::string& text) const {
    EXPECT_EQ(::write(fds[1], text.data(), text.size()), ssize_t(text.size()));
  }
  void closeEnd(int i) {
    ::close(fds[i]);
    fds[i] = -1;
  }
  int fds[2] = {-1, -1};
};

// A watch that records what it was told and may run an action.
class RecordingWatch : public Qor::FdReactor {
 public:
  explicit RecordingWatch(const Qor::PtrInterface* owner) : Qor::FdReactor(owner) {}
  void onReady(short revents) override {
    seen.push_back(revents);
    if (onReadyDo) onReadyDo();
  }
  std::vector<short> seen;
  std::function<void()> onReadyDo;
};

std::string takeAll(int fd) {
  std::string got;
  char buf[256];
  for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;) got.append(buf, std::size_t(n));
  return got;
}

TEST(FdReactor, AWatchRunsOnlyAtTurnsAtWhichItsDescriptorIsReady) {
  ActiveOwner owner;
  SocketPair p;
  RecordingWatch watch(&owner);
  std::string got;
  watch.onReadyDo = [&] { got += takeAll(p.fds[0]); };
  watch.watchIs(p.fds[0], POLLIN);
  EXPECT_TRUE(watch.watching());
  EXPECT_FALSE(loop().hasPendingWork());
  EXPECT_EQ(loop().runUntilIdle(), 0U);
  EXPECT_TRUE(watch.seen.empty());

  p.put("ab");
  EXPECT_TRUE(loop().hasPendingWork()) << "a ready descriptor is work";
  EXPECT_EQ(loop().runUntilIdle(), 1U);
  EXPECT_EQ(watch.seen, (std::vector<short>{POLLIN}));
  EXPECT_EQ(got, "ab");
  EXPECT_EQ(Qor::now(), 0.0) << "readiness does not move the manual clock";

  watch.watchDel();
  p.put("c");
  EXPECT_FALSE(loop().hasPendingWork());
  EXPECT_EQ(loop().fdWatchCount(), 0U);
  EXPECT_EQ(watch.seen.size(), 1U);
}

TEST(FdReactor, ATurnRunsPostedWorkThenReadyWatchesThenDueTimers) {
  ActiveOwner owner;
  SocketPair p;
  std::vector<std::string> ran;
  RecordingTimer timer(&owner);
  RecordingWatch first(&owner), second(&owner), late(&owner);
  timer.onTimeDo = [&] { ran.push_back("timer"); };
  first.onReadyDo = [&] { ran.push_back("first"); };
  second.onReadyDo = [&] { ran.push_back("second"); };
  late.onReadyDo = [&] {
    ran.push_back("late");
    late.watchDel();
  };
  p.put("x");
  timer.timeMinIs(0);
  second.watchIs(p.fds[0], POLLIN);
  first.watchIs(p.fds[1], POLLOUT);
  second.watchIs(p.fds[0], POLLIN);  // watched again: now after first
  loop().post([&] {
    ran.push_back("posted");
    late.watchIs(p.fds[1], POLLOUT);  // made during the turn: waits for the next
  });
  EXPECT_TRUE(loop().runTurn());
  EXPECT_EQ(ran, (std::vector<std::string>{"posted", "first", "second", "timer"}));
  first.watchDel();
  second.watchDel();
  EXPECT_TRUE(loop().runTurn());
  EXPECT_EQ(ran.back(), "late");
  EXPECT_FALSE(loop().hasPendingWork());
}

TEST(FdReactor, AHandlerMayEndOrDestroyAnotherReadyWatch) {
  ActiveOwner owner;
  SocketPair p;
  RecordingWatch first(&owner), ended(&owner);
  auto destroyed = std::make_unique<RecordingWatch>(&owner);
  first.onReadyDo = [&] {
    ended.watchDel();
    destroyed.reset();
    first.watchDel();
  };
  for (Qor::FdReactor* w : {static_cast<Qor::FdReactor*>(&first), static_cast<Qor::FdReactor*>(&ended),
                            static_cast<Qor::FdReactor*>(destroyed.get())}) {
    w->watchIs(p.fds[1], POLLOUT);
  }
  EXPECT_EQ(loop().fdWatchCount(), 3U);
  EXPECT_EQ(loop().runUntilIdle(), 1U);
  EXPECT_EQ(first.seen.size(), 1U);
  EXPECT_TRUE(ended.seen.empty());
  EXPECT_EQ(destroyed, nullptr);
  EXPECT_EQ(loop().fdWatchCount(), 0U);
}

TEST(FdReactor, AHangUpOrAClosedDescriptorCountsAsReady) {
  struct Case {
    const char* name;
    bool closeOwnEnd;
    short expect;
  };
  const Case cases[] = {{"peer hung up", false, POLLHUP}, {"descriptor not open", true, POLLNVAL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActiveOwner owner;
    SocketPair p;
    RecordingWatch watch(&owner);
    watch.onReadyDo = [&] { watch.watchDel(); };
    watch.watchIs(p.fds[0], POLLIN);
    if (c.closeOwnEnd) {
      p.closeEnd(0);
    } else {
      p.closeEnd(1);
    }
    EXPECT_EQ(loop().runUntilIdle(), 1U);
    ASSERT_EQ(watch.seen.size(), 1U);
    EXPECT_NE(watch.seen[0] & c.expect, 0);
  }
}

TEST(FdReactor, AtTheTurnATimerIsDueAReadyWatchRunsFirstAndMayDisarmIt) {
  ActiveOwner owner;
  SocketPair p;
  RecordingTimer deadline(&owner);
  RecordingWatch watch(&owner);
  watch.onReadyDo = [&] {
    takeAll(p.fds[0]);
    deadline.timeMinIs(Qor::now() + 3);  // progress moves the deadline
  };
  watch.watchIs(p.fds[0], POLLIN);
  deadline.timeMinIs(3);
  loop().advance(2.9);
  EXPECT_TRUE(watch.seen.empty());
  p.put("x");  // ready before the turn at which the deadline is due
  loop().advance(0.1);
  EXPECT_EQ(watch.seen.size(), 1U);
  EXPECT_TRUE(deadline.fired.empty());
  EXPECT_DOUBLE_EQ(deadline.timeMin(), 2.9 + 3);
  loop().advance(3.0);
  EXPECT_EQ(deadline.fired.size(), 1U) << "nothing ready for the whole limit";
}

TEST(FdReactor, AWatchOfAnInactiveOwnerOrOfAGoneLoopRunsNothing) {
  SocketPair p;
  Qor::Entity inactive("inactive");
  RecordingWatch quiet(&inactive);
  quiet.watchIs(p.fds[1], POLLOUT);
  EXPECT_FALSE(loop().hasPendingWork()) << "not work it would not do";
  EXPECT_FALSE(loop().runTurn());
  EXPECT_TRUE(quiet.seen.empty());
  quiet.watchDel();

  ActiveOwner owner;
  auto other = std::make_unique<Qor::ActivityManager>(Qor::Clock::Mode::manual);
  Qor::FdReactor orphan(&owner, other.get());
  orphan.watchIs(p.fds[1], POLLOUT);
  EXPECT_EQ(other->fdWatchCount(), 1U);
  other.reset();
  EXPECT_FALSE(orphan.watching());
  orphan.watchIs(p.fds[1], POLLOUT);  // no loop to watch on
  EXPECT_FALSE(orphan.watching());
}

TEST(FdReactor, ARealClockLoopServesAWatchWhileItWaits) {
  Qor::ActivityManager real(Qor::Clock::Mode::real);
  Qor::ActivityManagerScope scope(real);
  ActiveOwner owner;
  SocketPair p;
  RecordingWatch watch(&owner);
  std::string got;
  watch.onReadyDo = [&] { got += takeAll(p.fds[0]); };
  watch.watchIs(p.fds[0], POLLIN);
  p.put("ready");
  real.runFor(0.05);
  EXPECT_EQ(got, "ready");
  EXPECT_EQ(watch.seen.size(), 1U);
}

}  // namespace
}  // namespace QorTest
