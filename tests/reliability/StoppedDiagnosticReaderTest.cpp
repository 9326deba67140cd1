// A diagnostic client that asks for a large report and then reads nothing, through the whole
// agent: polls, MAC writes and aging go on in the same loop while the report waits, and after
// three seconds without progress the agent drops the client, whose text ends at a row.
#include <gtest/gtest.h>

#include "tests/reliability/LoadedAgentSwitch.h"

namespace {

using ReliabilityTest::LoadConfig;
using ReliabilityTest::LoadedAgentSwitch;

TEST(StoppedDiagnosticReader, TheAgentGoesOnServingAndDropsTheClientAfterThreeSecondsWithoutProgress) {
  LoadedAgentSwitch w(LoadConfig{});
  // Enough learned hosts that the report is far larger than what a socket pair holds.
  constexpr U32 kHosts = 6000;
  for (U32 i = 0; i < kHosts; ++i) w.learn(i, static_cast<U16>(4 + i % 5));
  w.step(1.0);
  ASSERT_GE(w.sm().macTableIn()->macEntry().size(), kHosts);

  const auto request = w.diagnosticRequest("mac-address-table switch:Fap1");
  w.step(0.5);  // the report's poll completes and its delivery starts
  ASSERT_FALSE(LoadedAgentSwitch::answer(request).closed);
  const U64 polls = w.sm().macAddrPollHelper()->completedVersion();

  // While the client takes nothing, the agent's own work goes on.
  for (U32 i = 0; i < 10; ++i) {
    w.staticIs(i, true);
    w.step(0.2);
  }
  EXPECT_GT(w.sm().macAddrPollHelper()->completedVersion(), polls) << "no poll completed while the client stalled";
  for (U32 i = 0; i < 10; ++i) {
    const Bridging::MacVlanPair k = ReliabilityTest::staticKey(i);
    for (U8 fap : {1, 2}) EXPECT_TRUE(w.chipHolds(fap, k.mac, static_cast<U16>(k.vlanId))) << k;
  }

  // Three seconds after its last progress the client is dropped; what it got ends at a row.
  w.step(2.0);
  const LoadedAgentSwitch::Answer answer = LoadedAgentSwitch::answer(request);
  ASSERT_TRUE(answer.closed) << "the agent still holds a client that took nothing for 3 s";
  ASSERT_FALSE(answer.text.empty());
  EXPECT_EQ(answer.text.back(), '\n');
  EXPECT_LT(answer.text.size(), kHosts * 70U) << "the whole report fit in the connection; the test shows nothing";
  w.expectSettledAndAgreeing();
}

}  // namespace
