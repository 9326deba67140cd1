// A simulated switch with chips Fap1 and Fap2 (chip type 3) whose diagnostic ring "cliRing"
// the diagnostic poll helper polls into its own DMA table copy, and the diagnostic command
// machine over a request directory. Requests go in as a client writes them; the answer is
// read from the client's end of the request's connection.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>

#include "cli/AgentCommandSm.h"
#include "platform/qor/ActivityManager.h"
#include "src-includes/VornMact/VornMactUtils.h"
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

struct CliWorld {
  CliWorld() : sim({{1, kChipType}, {2, kChipType}}, {"cliRing"}) {
    const U32 chunks = lemHwTableChunks(kChipType);
    const Sim::SimSystem::DmaBlock copy = sim.dmaBlockIs("VornMacTableCli", lemChunkByteOffset(chunks + 1, 2048));
    info = VornMactInfo{copy.busAddress, reinterpret_cast<U64>(copy.mapped), false, 2048, chunks};
    data->routerMacTableIs(routerMacTable);
    helper = Qor::makePtr<VornMacAddrPollHelper>(info, sim.ring().config, sim.ring().status, sim.vornStatus(), lagMap,
                                                 nullptr, routing, routing6, data, nullptr, cliPollerStatus);
    sm = AgentCommandSm::AgentCommandSmIs(dir, requestStatus, cliResponse, sim.ring().config, sim.ring().status,
                                          sim.vornStatus(), bridgingStatus, helper, cliConfig);
  }

  Hardware::Vorn::Status& status() { return *sim.vornStatus(); }
  Sim::SimChip& chip(U8 fap) { return sim.chip(fap); }
  void put(const Record& r, U8 fap = 1) {
    ASSERT_TRUE(chip(fap).entryIs(PollTest::simEntry(kChipType, r)));
  }
  void learned(Bridging::Fid fid, const Ovix::EthAddr& m, const Ovix::IntfId& intf, Bridging::EntryType type) {
    bridgingStatus->fdbStatusIs(fid)->learnedHostIs(Bridging::LearnedHost{m, intf, type});
  }

  // A client writes a request; the agent takes it at once.
  Qor::Ptr<Agent::AgentCommandRequest> request(const std::string& text) {
    const std::string name = "req" + std::to_string(++requests);
    auto r = Qor::makePtr<Agent::AgentCommandRequest>(name, AgentCommandSm::kCommandType, text);
    dir->entityIs(name, r);
    return r;
  }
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

  Sim::SimSystem sim;
  VornMactInfo info;
  Qor::Ptr<LagDestIdMapping> lagMap = Qor::makePtr<LagDestIdMapping>();
  Qor::Ptr<Routing::RoutingInfo> routing = Qor::makePtr<Routing::RoutingInfo>("routingInfo");
  Qor::Ptr<Routing6::RoutingInfo> routing6 = Qor::makePtr<Routing6::RoutingInfo>("routing6Info");
  Qor::Ptr<IxoTypes::MacTable> routerMacTable = Qor::makePtr<IxoTypes::MacTable>("routerMacTable");
  Qor::Ptr<MactPollerSmData> data = Qor::makePtr<MactPollerSmData>();
  Qor::Ptr<MactPollerStatus> cliPollerStatus = mactPollerStatusFactory();
  Qor::Ptr<VornMacAddrPollHelper> helper;
  Qor::Ptr<Qor::Dir> dir = Qor::makePtr<Qor::Dir>("VornMact");
  Qor::Ptr<Agent::AgentCommandRequestStatus> requestStatus = Qor::makePtr<Agent::AgentCommandRequestStatus>("VornMact");
  Qor::Ptr<VornMactCliResponse> cliResponse = Qor::makePtr<VornMactCliResponse>();
  Qor::Ptr<Bridging::Status> bridgingStatus = Qor::makePtr<Bridging::Status>();
  Qor::Ptr<Hardware::Vorn::CliConfig> cliConfig = Qor::makePtr<Hardware::Vorn::CliConfig>("cli");
  Qor::Ptr<AgentCommandSm> sm;
  int requests = 0;
};

}  // namespace CliTest
