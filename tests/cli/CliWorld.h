// A simulated switch with chips Fap1 and Fap2 (chip type 3) that the diagnostic poll helper
// polls over its own ring and DMA table copy (the poll helper's test world), and the
// diagnostic command machine over a request directory. Requests go in as a client writes
// them; the answer is read from the client's end of the request's connection.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>

#include "cli/AgentCommandSm.h"
#include "platform/qor/ActivityManager.h"
#include "tests/poller/PollWorld.h"

namespace CliTest {

using namespace Hardware::VornMact;
using PollTest::mac;
using PollTest::Record;

inline constexpr Hardware::ChipType kChipType = 3;

struct Answer {
  std::string text;
  bool closed = false;  // the agent has closed its end
};

// A request as a client writes it into the agent's request directory, named "req<n>" from the
// caller's running count.
inline Qor::Ptr<Agent::AgentCommandRequest> clientRequest(Qor::Dir& dir, int& requests, const std::string& text) {
  const std::string name = "req" + std::to_string(++requests);
  auto r = Qor::makePtr<Agent::AgentCommandRequest>(name, AgentCommandSm::kCommandType, text);
  dir.entityIs(name, r);
  return r;
}

struct CliWorld : PollTest::PollWorld {
  CliWorld() : PollWorld(kChipType, false, {{1, kChipType}, {2, kChipType}}) {
    sm = AgentCommandSm::AgentCommandSmIs(dir, requestStatus, cliResponse, sim.ring().config, sim.ring().status,
                                          sim.vornStatus(), bridgingStatus, helper, cliConfig);
  }

  Hardware::Vorn::Status& vorn() { return *sim.vornStatus(); }
  void learned(Bridging::Fid fid, const Ovix::EthAddr& m, const Ovix::IntfId& intf, Bridging::EntryType type) {
    bridgingStatus->fdbStatusIs(fid)->learnedHostIs(Bridging::LearnedHost{m, intf, type});
  }

  // A client writes a request; the agent takes it at once.
  Qor::Ptr<Agent::AgentCommandRequest> request(const std::string& text) { return clientRequest(*dir, requests, text); }
  void run() { Qor::activityManager()->runUntilIdle(); }
  // What the agent has written so far, without waiting.
  static Answer answer(const Qor::Ptr<Agent::AgentCommandRequest>& r) {
    Answer a;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::recv(r->clientSocket(), buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        a.text.append(buf, std::size_t(n));
        continue;
      }
      a.closed = n == 0;
      return a;
    }
  }
  // The whole answer of one request made on an idle ring.
  std::string show(const std::string& text) {
    auto r = request(text);
    run();
    const Answer a = answer(r);
    EXPECT_TRUE(a.closed) << text;
    return a.text;
  }

  Qor::Ptr<Qor::Dir> dir = Qor::makePtr<Qor::Dir>("VornMact");
  Qor::Ptr<Agent::AgentCommandRequestStatus> requestStatus = Qor::makePtr<Agent::AgentCommandRequestStatus>("VornMact");
  Qor::Ptr<VornMactCliResponse> cliResponse = Qor::makePtr<VornMactCliResponse>();
  Qor::Ptr<Bridging::Status> bridgingStatus = Qor::makePtr<Bridging::Status>();
  Qor::Ptr<Hardware::Vorn::CliConfig> cliConfig = Qor::makePtr<Hardware::Vorn::CliConfig>("cli");
  Qor::Ptr<AgentCommandSm> sm;
  int requests = 0;
};

}  // namespace CliTest
