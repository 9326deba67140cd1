// Re-downloads and attachments: when the timer is armed, what it rewrites, and the gate.
#include <gtest/gtest.h>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/Trace.h"
#include "tests/agent/AgentSwitchWorld.h"

namespace {

using AgentTest::AgentSwitchWorld;
using Hardware::VornMact::AgentSm;

const Ovix::EthAddr kStatic(0, 0, 0, 0, 0, 1);

void redownload(AgentSm& sm, const char* cop) {
  const SchanAccel::Coprocessor c = sm.downloadedCoprocessor()->coprocessor(cop);
  sm.downloadedCoprocessor()->coprocessorIs(cop, SchanAccel::Coprocessor(c.fapmask(), c.downloadGeneration() + 1));
}

// Arming replaces the earlier time: two downloads within a quantum give one rewrite, one
// quantum after the second.
TEST(AgentSmRedownload, TwoDownloadsWithinAQuantumGiveOneRewriteAQuantumAfterTheSecond) {
  AgentSwitchWorld w(true);
  AgentSm& sm = w.start();
  w.advance(2.0);
  Qor::TraceCapture trace("VornMactAgent", 5);
  redownload(sm, "Fap1");
  w.advance(0.6);
  redownload(sm, "Fap1");
  EXPECT_DOUBLE_EQ(sm.redownloadClockTime(), Qor::now() + 1.0);
  w.advance(0.9);
  EXPECT_EQ(trace.count("force download MACs to faps"), 0u);
  w.advance(0.2);
  EXPECT_EQ(trace.count("force download MACs to faps: Fapmask(1)"), 1u);
}

// An attachment change of a coprocessor that waits for nothing arms nothing.
TEST(AgentSmRedownload, AnAttachmentOfACoprocessorThatDoesNotWaitArmsNothing) {
  AgentSwitchWorld w(true);
  AgentSm& sm = w.start();
  w.advance(2.0);
  ASSERT_EQ(sm.redownloadClockTime(), Qor::kNever);
  Qor::TraceCapture trace("VornMactAgent", 5);
  sm.handleAttachedCoprocessor("Fap1");
  EXPECT_TRUE(trace.contains("AgentSm::handleAttachedCoprocessor cop: Fap1"));
  EXPECT_TRUE(trace.contains("Fap1 is not available."));
  EXPECT_EQ(sm.redownloadClockTime(), Qor::kNever);
}

// With the redundancy state not active the timer does nothing and the coprocessor keeps
// waiting; a port-map change once the state is active again rewrites its chips at once.
TEST(AgentSmRedownload, AClosedGateKeepsTheWaitingSetForTheNextResynchronisation) {
  AgentSwitchWorld w(true);
  w.redundancy->protocolIs(Redundancy::RedundancyProtocol::sso);
  w.staticMacIs(10, kStatic, "Ethernet2");
  AgentSm& sm = w.start();
  w.advance(2.0);
  ASSERT_TRUE(w.chipHolds(2, kStatic, 10));
  w.redundancy->modeIs(Redundancy::RedundancyMode::standby);
  w.sim.chip(2).entryDelAll();
  redownload(sm, "Fap2");
  w.advance(2.0);
  EXPECT_FALSE(w.chipHolds(2, kStatic, 10));
  EXPECT_TRUE(sm.redownloadedCoprocessor()->coprocessor("Fap2").valid());
  w.redundancy->modeIs(Redundancy::RedundancyMode::active);
  w.chipStatus->portMapVersionNumberIs(2);
  EXPECT_TRUE(sm.redownloadedCoprocessor()->coprocessor().empty()) << "rewritten at once, without the timer";
  Qor::activityManager()->runUntilIdle();  // the chips execute what was enqueued; time stands still
  EXPECT_TRUE(w.chipHolds(2, kStatic, 10));
}

}  // namespace
