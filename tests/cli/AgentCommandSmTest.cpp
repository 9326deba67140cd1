/*
 * These tests send command text to an AgentCommandSm through a request directory and turn the
 * event loop by hand. An accepted request either becomes the running context in cliResponse, with
 * one poll put on the ring, or is parked in pendingCliRequest while another poll is outstanding.
 * When a running request's poll completes, its report goes to the client's socket and the oldest
 * parked request starts. The tests follow a request through the ring's enqueue version, those two
 * tables and what the client end has received. HeldWorld stops completions so that the states in
 * between can be checked.
 */
#include <gtest/gtest.h>

#include "tests/cli/CliWorld.h"
#include "tests/support/EnvGuard.h"

namespace CliTest {
namespace {

const std::string kTable1 = "mac-address-table switch:Fap1";
const std::string kTable2 = "mac-address-table switch:Fap2";

// Requests whose polls complete only when released, one batch at a time.
struct HeldWorld : CliWorld {
  // Holding begins before the first request, so its poll stays outstanding and the requests after
  // it have to park.
  HeldWorld() { sim.coprocessor().holdCompletionsIs(true); }
  // The held poll completes; the ring takes enqueued work at a later turn, so it runs first.
  void release() {
    run();
    sim.coprocessor().releaseBatches(1);
    // This second run handles the completion: it delivers the answer and starts the next parked
    // request, so callers see the following state as soon as release() returns.
    run();
  }
  VornMactCliContext running() const {
    EXPECT_EQ(cliResponse->cliContextCount(), 1U);
    // The EXPECT above does not stop the test, so an empty table yields a default context instead
    // of dereferencing begin() of an empty map.
    return cliResponse->cliContext().empty() ? VornMactCliContext{} : cliResponse->cliContext().begin()->second;
  }
  std::size_t parked() const { return sm->pendingCliRequest()->cliContextCount(); }
};

// Both conditions matter, because a rejected request is closed too, but without text.
bool answeredWithText(const Qor::Ptr<Agent::AgentCommandRequest>& r) {
  const Answer a = CliWorld::answer(r);
  return a.closed && !a.text.empty();
}
// True for a running request as well as a parked one; running() and parked() tell the two apart.
bool openWithoutText(const Qor::Ptr<Agent::AgentCommandRequest>& r) {
  const Answer a = CliWorld::answer(r);
  return !a.closed && a.text.empty();
}

TEST(AgentCommandSm, WiringMakesItsTableParkedTableAndCallbackOnTheRequestDirectory) {
  CliWorld w;
  EXPECT_TRUE(w.sm->initialized());
  EXPECT_EQ(w.sm->macTablePoller()->name(), "cliMacTablePoller");
  EXPECT_EQ(w.sm->pendingCliRequest()->cliContextCount(), 0U);
  EXPECT_EQ(w.sm->cliRequestDirSm()->requestDir(), w.dir);
  EXPECT_EQ(w.sm->cliRequestDirSm()->status(), w.requestStatus);
  EXPECT_EQ(w.sm->cliRequestDirSm()->agentCommandCallback("VornMact::"), w.sm->vornMactCliCallback());
  EXPECT_EQ(w.sm->vornMactCliCallback()->agentCommandSm(), w.sm.get());
}

TEST(AgentCommandSm, BackToBackRequestsRunOneAfterTheOther) {
  HeldWorld w;
  auto r1 = w.request("mac-address-table addrType:multicast switch:Fap1");
  EXPECT_EQ(w.sim.ring().config->enqueueVersion(), 1U);
  // The socket number is not known to the test, so it is copied from the actual context and only
  // the other fields are really compared. The addrType argument is gone from the command and shows
  // up as the multicast poll type instead.
  EXPECT_EQ(w.running(), (VornMactCliContext{1, "mac-address-table", "Fap1", U32(w.running().socket)}));
  EXPECT_EQ(w.pollerStatus->nextPollType(), cliPollMcast_);
  auto r2 = w.request(kTable2);
  ASSERT_EQ(w.parked(), 1U);
  EXPECT_EQ(w.sm->pendingCliRequest()->cliContext(1).command, kTable2) << "parked with its whole text";
  EXPECT_EQ(w.sim.ring().config->enqueueVersion(), 1U) << "one poll at a time";
  // Turning the loop without releasing the batch must not answer anything.
  w.run();
  EXPECT_TRUE(openWithoutText(r1));

  w.release();
  EXPECT_TRUE(answeredWithText(r1));
  EXPECT_EQ(w.running().cmdVersion, 2U);
  EXPECT_EQ(w.running().switchName, "Fap2");
  EXPECT_EQ(w.parked(), 0U);
  EXPECT_TRUE(openWithoutText(r2));
  w.release();
  EXPECT_TRUE(answeredWithText(r2));
  EXPECT_EQ(w.cliResponse->cliContextCount(), 0U);
}

TEST(AgentCommandSm, ParkedRequestsResumeOnePerAnsweredPollOldestFirst) {
  HeldWorld w;
  auto r1 = w.request(kTable1);
  std::vector<Qor::Ptr<Agent::AgentCommandRequest>> parked;
  for (const char* vlan : {"1", "2", "3"}) {
    parked.push_back(w.request(std::string("mac-address-table-filtered vlan:") + vlan + " switch:Fap1"));
  }
  ASSERT_EQ(w.parked(), 3U);
  for (std::size_t i = 0; i < parked.size(); ++i) {
    SCOPED_TRACE(i);
    w.release();
    // The vlan filter stays part of the running command while the switch key is taken out. At i =
    // 0 the first release has answered r1, so vlan:1 runs and two requests remain parked.
    EXPECT_EQ(w.running().command, "mac-address-table-filtered vlan:" + std::to_string(i + 1));
    EXPECT_EQ(w.parked(), 2 - i);
    EXPECT_TRUE(openWithoutText(parked[i]));
  }
  // The first release went to r1, so the third parked request needs this fourth one.
  w.release();
  for (const auto& r : parked) EXPECT_TRUE(answeredWithText(r));
}

TEST(AgentCommandSm, EveryFourthParkedRequestIsTracedAtLevelOne) {
  HeldWorld w;
  Qor::TraceCapture trace("VornMactCommands", 1);
  w.request(kTable1);
  // With kTable1 running, these nine all park. The count passes 4 and 8 but stops at 9, short of
  // 12, which gives two trace lines.
  for (int i = 0; i < 9; ++i) w.request(kTable2);
  EXPECT_EQ(trace.count("handleCommand: pending requests: "), 2U);
  EXPECT_TRUE(trace.contains("handleCommand: pending requests: 4"));
  EXPECT_TRUE(trace.contains("handleCommand: pending requests: 8"));
}

TEST(AgentCommandSm, CompletionWithoutRequestIsTracedAndLeavesParkedRequestsParked) {
  CliWorld w;
  Qor::TraceCapture trace("VornMactCommands", 1);
  // This poll goes to the helper directly, so no running context belongs to it. It still occupies
  // the poller, which is why the request below parks.
  w.helper->enqueuePollRequest(SchanAccel::FapId(1), w.sm->macTablePoller(), cliPollAll_);
  auto r = w.request(kTable1);
  ASSERT_EQ(w.sm->pendingCliRequest()->cliContextCount(), 1U);
  w.run();
  EXPECT_TRUE(trace.contains("AgentCommandSm::handleHwTablePollResponse Missing Cli Request: 1"));
  EXPECT_EQ(w.sm->pendingCliRequest()->cliContextCount(), 1U);
  EXPECT_TRUE(openWithoutText(r));
}

TEST(AgentCommandSm, InTestModeCompletedPollsAreNotAnswered) {
  TestSupport::EnvGuard env;
  // Set before the world is built, so the variable is present whenever the machine looks for it;
  // env is declared first and therefore outlives w.
  env.set("VORNMACT_CLI_CMD_TEST", "");
  HeldWorld w;
  auto r1 = w.request(kTable1);
  auto r2 = w.request(kTable2);
  w.release();
  EXPECT_TRUE(openWithoutText(r1));
  EXPECT_EQ(w.running().switchName, "Fap1");
  EXPECT_EQ(w.parked(), 1U);
  EXPECT_TRUE(openWithoutText(r2));
}

struct RejectCase {
  const char* name;
  std::string text;
};

TEST(AgentCommandSm, RejectedRequestsAreClosedWithoutTextAndStartNothing) {
  // The blank-ended and over-long texts name Fap1, which is otherwise accepted, so only the blank
  // or the length can be what rejects them.
  const std::vector<RejectCase> cases = {
      {"no chip key", "mac-address-table"},
      {"empty text", ""},
      {"unknown chip", "mac-address-table switch:Fap9"},
      {"listed chip of unknown type", "mac-address-table switch:Fap3"},
      {"listed chip of unknown type, diff", "mac-address-table-diff addrType:multicast switch:Fap3"},
      {"chip name with trailing blank", "mac-address-table switch:Fap1 "},
      {"empty chip name", "mac-address-table switch:"},
      {"chip id of the null chip", "mac-address-table switch:NullChip"},
      {"chip id above the null chip", "mac-address-table switch:Chip200"},
      {"chip id 255", "mac-address-table switch:Chip255"},
      {"format characters", "%s%n%x switch:%s%n"},
      {"too long", "mac-address-table-filtered intfs:" + std::string(4096, 'E') + " switch:Fap1"},
  };
  for (const RejectCase& c : cases) {
    SCOPED_TRACE(c.name);
    CliWorld w;
    // The case names read the low byte as the chip id: 0x1FF gives 255, 0xC8 gives 200 and 0x180
    // gives 128.
    w.vorn().fapIdIs("NullChip", 0x180);
    w.vorn().fapIdIs("Chip200", 0xC8);
    w.vorn().fapIdIs("Chip255", 0x1FF);
    w.vorn().fapIdIs("Fap3", 0x103);  // no revision: its chip type is unknown
    auto r = w.request(c.text);
    const Answer a = CliWorld::answer(r);
    EXPECT_TRUE(a.closed);
    EXPECT_EQ(a.text, "");
    EXPECT_EQ(w.sim.ring().config->enqueueVersion(), 0U);
    EXPECT_EQ(w.cliResponse->cliContextCount(), 0U);
    EXPECT_EQ(w.sm->pendingCliRequest()->cliContextCount(), 0U);
  }
}

TEST(AgentCommandSm, UnknownChipIsTraced) {
  for (const char* chip : {"Fap9", "Fap3"}) {
    SCOPED_TRACE(chip);
    CliWorld w;
    w.vorn().fapIdIs("Fap3", 0x103);  // listed, of unknown type
    Qor::TraceCapture trace("VornMactCommands", 5);
    w.request(std::string("mac-address-table switch:") + chip);
    EXPECT_TRUE(trace.contains(std::string("handleCommand :: ") + chip + " is not available"));
  }
}

TEST(AgentCommandSm, ParkedRequestsAreBoundedAndTheRestRejected) {
  HeldWorld w;
  w.request(kTable1);
  // The running request does not count towards the limit, so kMaxParkedRequests + 1 requests are
  // held before one is refused.
  for (std::size_t i = 0; i < VornMactCliCallback::kMaxParkedRequests; ++i) w.request(kTable2);
  EXPECT_EQ(w.parked(), VornMactCliCallback::kMaxParkedRequests);
  auto extra = w.request(kTable2);
  const Answer a = CliWorld::answer(extra);
  EXPECT_TRUE(a.closed);
  EXPECT_EQ(a.text, "");
  EXPECT_EQ(w.parked(), VornMactCliCallback::kMaxParkedRequests);
}

TEST(AgentCommandSm, AResumedRequestThatIsRejectedIsDroppedAndTheNextOneStarts) {
  struct Case {
    const char* name;
    void (*change)(Hardware::Vorn::Status&);
  };
  const Case cases[] = {
      {"chip gone", [](Hardware::Vorn::Status& s) { s.fapIdDel("Fap2"); }},
      {"chip type no longer known",
       [](Hardware::Vorn::Status& s) { s.fapRevMajorIs("Fap2", Hardware::Vorn::majorUnknown_); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeldWorld w;
    auto r1 = w.request(kTable1);
    auto r2 = w.request(kTable2);
    auto r3 = w.request("mac-address-table-diff switch:Fap1");
    // The chip changes after r2 was accepted and parked, so the check has to be repeated when r2
    // is resumed.
    c.change(w.vorn());
    // One release is enough to answer r1, reject r2 and start r3, because a rejected request uses
    // no poll.
    w.release();
    EXPECT_TRUE(answeredWithText(r1));
    const Answer a2 = CliWorld::answer(r2);
    EXPECT_TRUE(a2.closed);
    EXPECT_EQ(a2.text, "");
    EXPECT_EQ(w.running().command, "mac-address-table-diff") << "resuming went on";
    EXPECT_EQ(w.parked(), 0U);
    w.release();
    EXPECT_TRUE(answeredWithText(r3));
  }
}

TEST(AgentCommandSm, ARequesterThatHangsUpEarlyDoesNotStopTheAgent) {
  HeldWorld w;
  auto r1 = w.request(kTable1);
  auto r2 = w.request(kTable2);
  // The client end closes while the poll is outstanding, so the report meets a closed peer.
  // Writing to such a socket raises SIGPIPE by default, which would end the process.
  r1->clientSocketClose();
  w.release();
  EXPECT_EQ(w.running().switchName, "Fap2");
  EXPECT_EQ(w.parked(), 0U);
  w.release();
  EXPECT_TRUE(answeredWithText(r2));
  EXPECT_EQ(w.cliResponse->cliContextCount(), 0U);
}

TEST(AgentCommandSm, GoingAwayHangsUpOnEveryRequestItHolds) {
  HeldWorld w;
  auto running = w.request(kTable1);
  auto parked = w.request(kTable2);
  // Drops the world's reference to the machine; cliResponse and the directory belong to the world
  // and can still be inspected.
  w.sm = nullptr;
  EXPECT_TRUE(CliWorld::answer(running).closed);
  EXPECT_TRUE(CliWorld::answer(parked).closed);
  EXPECT_EQ(w.cliResponse->cliContextCount(), 0U);
  w.request(kTable1);  // nobody serves the directory any more
  EXPECT_EQ(w.cliResponse->cliContextCount(), 0U);
}

TEST(AgentCommandSm, AReportLargerThanTheConnectionHoldsReachesAReaderSlowerThanTheAgent) {
  CliWorld w;
  w.vorn().systemPhyPortIdIs("Ethernet17", 17);
  constexpr U32 kEntries = 6000;  // about 430 kB of rows, more than a socket pair buffers
  for (U32 i = 0; i < kEntries; ++i) {
    // The addresses run from 00:11:22:00:00:00 to 00:11:22:00:17:6f (5999 is 0x176f), so every row
    // matches the prefix counted below.
    w.put({Ovix::EthAddr::fromU64(0x001122000000ULL + i), 10, 17, false, true, true, false, false, 7});
  }
  auto r = w.request(kTable1);
  std::string text;
  // A reader that takes the text in small pieces with long pauses, as a slow terminal would:
  // 8 kB every 2.5 s of the loop's clock, minutes for the whole report.
  Answer a;
  // About 430 kB at 8 kB a step takes some 53 steps, or over 130 s of loop time; the limit of 1000
  // only ends a run that never closes. Each 2.5 s pause stays under the 3 s without progress after
  // which a delivery is dropped.
  for (int step = 0; step < 1000 && !a.closed; ++step) {
    w.run();
    char buf[8192];
    // Reader and agent share this thread, so a blocking read would keep the loop from ever sending
    // more. A negative result means nothing has arrived yet, and 0 means the agent closed its end.
    const ssize_t n = ::recv(r->clientSocket(), buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) text.append(buf, std::size_t(n));
    a.closed = n == 0;
    Qor::activityManager()->advance(2.5);
  }
  EXPECT_TRUE(a.closed);
  EXPECT_GT(Qor::now(), 100.0);
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = text.find("| 10  | 00:11:22:", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(rows, kEntries);
  // The closing rule, built without prepending to a temporary: gcc 12 at -O3 reports a false
  // overlap (-Wrestrict) in the insert that `" " + std::string(...)` inlines.
  std::string rule(71, '-');
  // The last line is 71 characters: one blank, 69 dashes and the newline.
  rule.front() = ' ';
  rule.back() = '\n';
  EXPECT_EQ(text.substr(text.size() - 71), rule);
  EXPECT_EQ(w.sm->reportsDelivering(), 0U);
}

}  // namespace
}  // namespace CliTest
