/*
 * Runs a socket writer against a peer on the other end of a Unix socket pair: one that stalls, one
 * that keeps up and one that has already hung up. Where the peer must read while the writer works,
 * a thread does it, and the thread is joined before its result string is compared. The writer
 * closes its own end, and the pair closes the reader's.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "cli/CliSocketWriter.h"

namespace Hardware::VornMact {
namespace {

struct SocketPair {
  SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
  // Leaves fds[1] alone because the writer closes it; closing that number again could hit a
  // descriptor opened since.
  ~SocketPair() {
    if (fds[0] >= 0) ::close(fds[0]);
  }
  int reader() const { return fds[0]; }
  int writer() const { return fds[1]; }  // the writer under test owns and closes it
  int fds[2] = {-1, -1};
};

// Much more than a socket pair buffers.
const std::string kText(4 << 20, 'x');

TEST(CliSocketWriter, ARequesterThatStopsReadingLosesItsConnectionAfterTheWaitBudget) {
  SocketPair p;
  std::string got;
  std::thread reader([&] {  // takes a little, then stops reading without hanging up
    char buf[4096];
    const ssize_t n = ::read(p.reader(), buf, sizeof buf);
    if (n > 0) got.assign(buf, std::size_t(n));
  });
  const auto start = std::chrono::steady_clock::now();
  CliSocketWriter out(p.writer(), 0.2);
  // Pieces of 1000 bytes, the last one 304. Sending everything would take 4195 writes, but
  // failed() ends the loop early.
  for (std::size_t at = 0; at < kText.size() && !out.failed(); at += 1000) out.write(std::string_view(kText).substr(at, 1000));
  out.close();
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  reader.join();
  EXPECT_TRUE(out.failed());
  EXPECT_TRUE(out.waitBudgetSpent());
  EXPECT_LT(out.bytesSent(), kText.size());
  EXPECT_GE(took, 0.2);
  EXPECT_LT(took, 2.0) << "the wait is bounded by the budget";
  EXPECT_FALSE(got.empty());
  char buf[65536];
  ssize_t n;
  // Bytes still buffered come out first; only then does read return 0 for the closed end.
  while ((n = ::read(p.reader(), buf, sizeof buf)) > 0) {
  }
  EXPECT_EQ(n, 0) << "the writer closed its end";
}

TEST(CliSocketWriter, AReaderThatKeepsUpGetsEverythingInOrder) {
  SocketPair p;
  std::string got;
  std::thread reader([&] {
    char buf[65536];
    for (ssize_t n; (n = ::read(p.reader(), buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
  });
  std::string sent;
  {
    CliSocketWriter out(p.writer(), 5.0);
    for (int i = 0; sent.size() < kText.size(); ++i) {
      const std::string piece = std::to_string(i) + (i % 7 == 0 ? std::string(70000, 'y') : ",");
      out.write(piece);
      sent += piece;
    }
    out.close();
    EXPECT_FALSE(out.failed());
    EXPECT_EQ(out.bytesSent(), sent.size());
  }
  reader.join();
  EXPECT_EQ(got, sent);
}

TEST(CliSocketWriter, ARequesterThatHasGoneFailsTheWritesWithoutASignal) {
  SocketPair p;
  ::close(p.fds[0]);
  // Keeps the destructor from closing the same descriptor twice.
  p.fds[0] = -1;
  CliSocketWriter out(p.writer(), 5.0);
  out.write(kText);
  EXPECT_TRUE(out.failed());
  EXPECT_FALSE(out.waitBudgetSpent());
  out.write("more");
  out.close();
  EXPECT_EQ(out.bytesSent(), 0U);
}

}  // namespace
}  // namespace Hardware::VornMact
