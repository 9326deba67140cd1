/*
 * Exercises a state machine that watches a directory of command requests and passes each one to
 * the callback registered for its type, together with one end of a socket connection. The callback
 * answers into that socket and closes it, and the requester reads the answer from the other end,
 * kept in the request. The tests cover requests made before their callback, repeated and removed
 * entries, and a process that has run out of descriptors.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/agent/AgentCommandRequestDirSm.h"

namespace {

// Records each request and answers it with its own text, then hangs up.
class EchoCallback : public Agent::AgentCommandCallback {
 public:
  explicit EchoCallback(Qor::String8 type) : Agent::AgentCommandCallback("echo", std::move(type)) {}
  void handleCommand(U32 socket, const Qor::String8& text) override {
    texts.push_back(text);
    // The texts are short enough for the socket buffer, so this write returns although the same
    // thread reads them only later. The close that follows gives readAll its end of file.
    EXPECT_EQ(::write(int(socket), text.data(), text.size()), ssize_t(text.size()));
    ::close(int(socket));
  }
  std::vector<std::string> texts;
};

// Returns on end of file or on an error, so it blocks for as long as the peer's end stays open.
std::string readAll(int fd) {
  std::string out;
  char buf[256];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  return out;
}

struct DirWorld {
  Qor::Ptr<Qor::Dir> dir = Qor::makePtr<Qor::Dir>("VornMact");
  Qor::Ptr<Agent::AgentCommandRequestDirSm> sm = Agent::AgentCommandRequestDirSm::AgentCommandRequestDirSmIs(nullptr, dir);
  Qor::Ptr<EchoCallback> callback = Qor::makePtr<EchoCallback>("VornMact::");

  Qor::Ptr<Agent::AgentCommandRequest> request(const std::string& name, const std::string& type,
                                               const std::string& text) {
    auto r = Qor::makePtr<Agent::AgentCommandRequest>(name, type, text);
    // The machine reacts inside this call: if a callback of the request's type is registered, the
    // request is already served on return.
    dir->entityIs(name, r);
    return r;
  }
};

TEST(AgentCommandRequestDirSm, HandsEachRequestOnceWithAConnectedSocketAndLeavesTheClientEnd) {
  DirWorld w;
  w.sm->agentCommandCallbackIs(w.callback);
  auto r = w.request("req1", "VornMact::", "mac-address-table switch:Fap1");
  ASSERT_TRUE(r->served());
  ASSERT_GE(r->clientSocket(), 0);
  EXPECT_EQ(readAll(r->clientSocket()), "mac-address-table switch:Fap1");
  w.dir->entityIs("req1", r);  // the same request again is no new request
  EXPECT_EQ(w.callback->texts.size(), 1U);
  EXPECT_EQ(w.sm->requestsServed(), 1U);
}

TEST(AgentCommandRequestDirSm, RequestsWaitForTheCallbackOfTheirType) {
  DirWorld w;
  auto early = w.request("a", "VornMact::", "first");
  auto other = w.request("b", "Other::", "second");
  EXPECT_FALSE(early->served());
  w.sm->agentCommandCallbackIs(w.callback);
  EXPECT_TRUE(early->served());
  EXPECT_FALSE(other->served());
  EXPECT_EQ(w.callback->texts, std::vector<std::string>{"first"});
}

TEST(AgentCommandRequestDirSm, AClientThatDropsItsRequestHangsUp) {
  DirWorld w;
  int agentEnd = -1;
  class KeepCallback : public Agent::AgentCommandCallback {
   public:
    explicit KeepCallback(int* fd) : Agent::AgentCommandCallback("keep", "VornMact::"), fd_(fd) {}
    // Leaves the descriptor open, unlike EchoCallback, so that the test can watch the client's end
    // go away.
    void handleCommand(U32 socket, const Qor::String8&) override { *fd_ = int(socket); }
    int* fd_;
  };
  w.sm->agentCommandCallbackIs(Qor::makePtr<KeepCallback>(&agentEnd));
  // The returned pointer is discarded, so the test holds no reference that could keep the client's
  // end open after entityDel.
  w.request("r", "VornMact::", "x");
  ASSERT_GE(agentEnd, 0);
  w.dir->entityDel("r");
  char c;
  EXPECT_EQ(::read(agentEnd, &c, 1), 0);  // end of file: the client's end is closed
  // MSG_NOSIGNAL turns the broken connection into an error return; without it SIGPIPE would end
  // the test process.
  EXPECT_LT(::send(agentEnd, "x", 1, MSG_NOSIGNAL), 0);
  ::close(agentEnd);
}

TEST(AgentCommandRequestDirSm, WithoutDescriptorsForAConnectionTheRequestIsServedWithoutOne) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer runtime probes memory through a pipe; without descriptors its checks misfire.
  GTEST_SKIP() << "needs free descriptors under the sanitizer runtime";
#endif
  DirWorld w;
  w.sm->agentCommandCallbackIs(w.callback);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // dup gives the lowest free descriptor number. The limit is one above the highest number
  // allowed, so if this yields 5, a limit of 5 leaves only 0 to 4, which are all in use.
  const int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit tight = saved;
  tight.rlim_cur = rlim_t(lowestFree);  // no descriptor left for a socket pair
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  auto r = w.request("r", "VornMact::", "mac-address-table switch:Fap1");
  // Restored before the checks, so that they and later tests have descriptors again.
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_TRUE(r->served());
  EXPECT_EQ(r->clientSocket(), -1);
  EXPECT_TRUE(w.callback->texts.empty());
  EXPECT_EQ(w.sm->requestsServed(), 0U);
}

}  // namespace
