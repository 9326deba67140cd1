// Delivery of reports on real socket pairs, driven by the test's loop on the manual clock:
// requesters that read slowly, stop reading or go away hold neither the loop nor more than
// two reports' memory, and the rest of the loop's work goes on meanwhile.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "tests/cli/CliWorld.h"
#include "tests/macaddr/MacAddrTestWorld.h"

namespace CliTest {
namespace {

const std::string kTable1 = "mac-address-table switch:Fap1";
const std::string kTable2 = "mac-address-table switch:Fap2";
constexpr U32 kEntries = 6000;  // a report of about 430 kB, more than a socket pair buffers

Qor::ActivityManager& loop() { return *Qor::activityManager(); }

// The diagnostic command machine as in CliWorld, and on the same simulated switch the MAC
// writer on a ring of its own ("cmdRing"; Ethernet1 is system port 17 for both). Fap1 holds
// kEntries learned hosts on Ethernet17; Fap2 holds one.
struct DeliveryWorld : PollTest::PollHelperInputs {
  DeliveryWorld() {
    const U32 chunks = lemHwTableChunks(kChipType);
    const Sim::SimSystem::DmaBlock copy = sim.dmaBlockIs("VornMacTable", lemChunkByteOffset(chunks + 1, 2048));
    const VornMactInfo info{copy.busAddress, reinterpret_cast<U64>(copy.mapped), false, 2048, chunks};
    helper = helperIs(info, sim.ring(0), sim.vornStatus());
    sm = AgentCommandSm::AgentCommandSmIs(dir, requestStatus, cliResponse, sim.ring(0).config, sim.ring(0).status,
                                          sim.vornStatus(), bridgingStatus, helper, cliConfig);
    macWriterHelper = tables.hardwareHelper(sim.ring(1).config);
    macWriter = VornMacAddrSchanSm::VornMacAddrSchanSmIs(Qor::activityManager()->clock(), sim.ring(1).config,
                                                         sim.ring(1).status, 4505, tables.macHostTable,
                                                         sim.attachedCoprocessor(), sim.vornStatus(), tables.pending);
    sim.vornStatus()->systemPhyPortIdIs("Ethernet17", 17);
    for (U32 i = 0; i < kEntries; ++i) {
      put({Ovix::EthAddr::fromU64(0x001122000000ULL + i), 10, 17, false, true, true, false, false, 7}, 1);
    }
    put({mac(1), 20, 17, false, true, true, false, false, 1}, 2);
  }
  ~DeliveryWorld() {
    macWriter = nullptr;
    macWriterHelper = nullptr;
    sm = nullptr;
  }
  void put(const Record& r, U8 fap) {
    ASSERT_TRUE(sim.chip(fap).entryIs(PollTest::simEntry(sim.chip(fap).chipType(), r)));
  }
  Qor::Ptr<Agent::AgentCommandRequest> request(const std::string& text) { return clientRequest(*dir, requests, text); }
  void run() { Qor::activityManager()->runUntilIdle(); }
  std::size_t parked() const { return sm->pendingCliRequest()->cliContextCount(); }
  U64 pollsStarted() const { return sim.ring(0).config->enqueueVersion(); }

  Sim::SimSystem sim{{{1, kChipType}, {2, kChipType}}, {"cliRing", "cmdRing"}};
  MacAddrTest::Tables tables{sim.vornStatus()};
  Qor::Ptr<VornMacAddrPollHelper> helper;
  Qor::Ptr<Qor::Dir> dir = Qor::makePtr<Qor::Dir>("VornMact");
  Qor::Ptr<Agent::AgentCommandRequestStatus> requestStatus = Qor::makePtr<Agent::AgentCommandRequestStatus>("VornMact");
  Qor::Ptr<VornMactCliResponse> cliResponse = Qor::makePtr<VornMactCliResponse>();
  Qor::Ptr<Bridging::Status> bridgingStatus = Qor::makePtr<Bridging::Status>();
  Qor::Ptr<Hardware::Vorn::CliConfig> cliConfig = Qor::makePtr<Hardware::Vorn::CliConfig>("cli");
  Qor::Ptr<AgentCommandSm> sm;
  Qor::Ptr<VornMacAddrSmHelper> macWriterHelper;
  Qor::Ptr<VornMacAddrSchanSm> macWriter;
  int requests = 0;
};

// A requester's end of its connection, read as the test says, never waiting.
struct Client {
  explicit Client(Qor::Ptr<Agent::AgentCommandRequest> r) : request(std::move(r)) {}
  // Takes up to limit bytes of what has arrived.
  void take(std::size_t limit = std::string::npos) {
    char buf[65536];
    while (!closed && limit > 0) {
      const ssize_t n = ::recv(request->clientSocket(), buf, std::min(sizeof buf, limit), MSG_DONTWAIT);
      if (n < 0) return;
      closed = n == 0;
      text.append(buf, std::size_t(n > 0 ? n : 0));
      if (limit != std::string::npos) limit -= std::size_t(n > 0 ? n : 0);
    }
  }
  // Closed by the agent, as seen without taking the text still in the connection.
  bool hungUp() const {
    pollfd p{request->clientSocket(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0;
  }
  std::size_t rows() const {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find("| 10  | 00:11:22:", at)) != std::string::npos; ++at) ++n;
    return n;
  }
  Qor::Ptr<Agent::AgentCommandRequest> request;
  std::string text;
  bool closed = false;
};

// Reads the whole answer, turning the loop while the connection is full.
void takeAll(DeliveryWorld& w, Client& c) {
  for (int turn = 0; turn < 100000 && !c.closed; ++turn) {
    c.take();
    w.run();
  }
}

// The whole table report, from a requester that reads it all.
std::string fullReport(DeliveryWorld& w) {
  Client c(w.request(kTable1));
  takeAll(w, c);
  EXPECT_EQ(c.rows(), kEntries);
  return c.text;
}

TEST(CliReportDelivery, AReaderThatStopsIsDroppedAfterThreeSecondsWhilePollsAndWritesGoOn) {
  DeliveryWorld w;
  Client stalled(w.request(kTable1));
  w.run();
  stalled.take(1000);
  w.run();
  EXPECT_EQ(Qor::now(), 0.0);
  EXPECT_FALSE(stalled.hungUp()) << "the loop waited on the requester";

  // Meanwhile the loop serves everything else: other diagnostic polls complete and are
  // answered, and a MAC write reaches the chips.
  loop().advance(1.0);
  const std::string full = fullReport(w);
  Client other(w.request(kTable2));
  w.run();
  other.take();
  EXPECT_TRUE(other.closed);
  EXPECT_NE(other.text.find("00:11:22:33:44:01"), std::string::npos);
  EXPECT_EQ(w.sim.ring(0).status->completedVersion(), 3U) << "the later polls completed";
  ASSERT_EQ(w.macWriterHelper->addHost(MacAddrTest::key(1), "Ethernet1", 0, false,
                                        Bridging::EntryType::configuredStatic),
            IxoTypes::TableAddStatus::added);
  w.run();
  for (U8 fap : {1, 2}) {
    EXPECT_TRUE(w.sim.chip(fap).entry(MacAddrTest::mac(1), 10).has_value()) << "chip " << unsigned{fap};
  }

  loop().advance(1.9);  // 2.9 s since the requester last took anything
  EXPECT_FALSE(stalled.hungUp());
  EXPECT_EQ(w.sm->reportsDelivering(), 1U);
  loop().advance(0.1);
  EXPECT_TRUE(stalled.hungUp()) << "dropped 3 s after it last took something";
  EXPECT_EQ(w.sm->reportsDelivering(), 0U);
  EXPECT_EQ(w.sm->reportBytesHeld(), 0U);
  stalled.take();
  EXPECT_TRUE(stalled.closed);
  EXPECT_LT(stalled.text.size(), full.size());
  EXPECT_TRUE(full.starts_with(stalled.text)) << "what it got is the report's start";
  EXPECT_EQ(stalled.text.back(), '\n') << "and ends at a row";
}

TEST(CliReportDelivery, ThirtyThreeRequestersThatReadNothingHoldTheLoopForNoTime) {
  DeliveryWorld w;
  std::vector<Client> clients;
  for (int i = 0; i < 33; ++i) clients.emplace_back(w.request(kTable1));
  loop().runUntilIdle();
  EXPECT_EQ(Qor::now(), 0.0);
  for (const Client& c : clients) EXPECT_FALSE(c.hungUp()) << "nobody waited out at time 0";
  EXPECT_EQ(w.sm->reportsDelivering(), 2U);
  EXPECT_EQ(w.parked(), 31U);
  EXPECT_EQ(w.pollsStarted(), 2U);
  EXPECT_EQ(loop().runUntilIdle(), 0U) << "requesters that read nothing make no work";

  // Every 3 s the two oldest deliveries are dropped and the next two parked requests, in the
  // order they came, are polled and delivered.
  for (std::size_t dropped = 2; dropped < clients.size() + 2; dropped += 2) {
    SCOPED_TRACE(dropped);
    loop().advance(3.0);
    const std::size_t upTo = std::min(dropped, clients.size());
    for (std::size_t i = 0; i < clients.size(); ++i) EXPECT_EQ(clients[i].hungUp(), i < upTo) << i;
    EXPECT_EQ(w.pollsStarted(), std::min<U64>(upTo + 2, clients.size()));
  }
  for (Client& c : clients) {
    c.take();
    EXPECT_TRUE(c.closed);
    EXPECT_GT(c.text.size(), 100000U);
    EXPECT_EQ(c.text.back(), '\n');
  }
  EXPECT_EQ(w.sm->reportsDelivering(), 0U);
  EXPECT_EQ(w.parked(), 0U);
  EXPECT_DOUBLE_EQ(Qor::now(), 51.0);
}

TEST(CliReportDelivery, TheThirdLargeReportWaitsForADeliveryToEnd) {
  DeliveryWorld w;
  std::vector<Client> clients;
  for (int i = 0; i < 4; ++i) clients.emplace_back(w.request(kTable1));
  w.run();
  EXPECT_EQ(w.pollsStarted(), 2U) << "no poll for a third report";
  EXPECT_EQ(w.sm->reportsDelivering(), 2U);
  EXPECT_EQ(w.parked(), 2U);
  EXPECT_TRUE(w.sm->macTablePoller()->macEntry().empty()) << "the table is free once a report is formatted";
  const std::size_t held = w.sm->reportBytesHeld();

  takeAll(w, clients[1]);  // the second requester reads its report: its delivery ends
  EXPECT_EQ(clients[1].rows(), kEntries);
  EXPECT_EQ(w.pollsStarted(), 3U);
  EXPECT_EQ(w.sm->reportsDelivering(), 2U);
  EXPECT_EQ(w.parked(), 1U);
  clients[2].take();
  clients[3].take();
  EXPECT_FALSE(clients[2].text.empty()) << "the oldest parked request goes first";
  EXPECT_TRUE(clients[3].text.empty());
  EXPECT_LE(w.sm->reportBytesHeld(), held);

  for (std::size_t i : {0, 2, 3}) {
    takeAll(w, clients[i]);
    EXPECT_EQ(clients[i].text, clients[1].text) << i;
  }
  EXPECT_EQ(w.pollsStarted(), 4U);
  EXPECT_EQ(Qor::now(), 0.0);
  // Two reports at most were held: each of these is one.
  EXPECT_GE(held, 2 * clients[1].text.size());
  EXPECT_LT(held, 3 * clients[1].text.size());
}

TEST(CliReportDelivery, ARequesterThatClosesMidReportFreesItsReportAtOnce) {
  DeliveryWorld w;
  Qor::TraceCapture trace("VornMactCommands", 2);
  Client leaving(w.request(kTable1));
  Client staying(w.request(kTable1));
  w.run();
  ASSERT_EQ(w.sm->reportsDelivering(), 2U);
  const std::size_t both = w.sm->reportBytesHeld();
  leaving.take(5000);
  leaving.request->clientSocketClose();  // the next send fails; the agent gets no signal
  w.run();
  EXPECT_EQ(Qor::now(), 0.0) << "noticed at once";
  EXPECT_EQ(w.sm->reportsDelivering(), 1U);
  EXPECT_LT(w.sm->reportBytesHeld(), both * 3 / 4);
  EXPECT_EQ(trace.count(" lost after "), 1U);
  takeAll(w, staying);
  EXPECT_EQ(staying.rows(), kEntries);
  EXPECT_EQ(w.sm->reportBytesHeld(), 0U);
}

}  // namespace
}  // namespace CliTest
