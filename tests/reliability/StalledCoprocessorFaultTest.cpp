// Fault injection into the whole agent: the coprocessor completes nothing for four seconds
// while static entries keep being written and removed, the updater chip keeps learning, VLANs
// are flushed, both chips report a MAC table parity error, diagnostic commands ask for the
// updater chip's table and the poll timer keeps running. The MAC writer must stop at its backlog limit,
// no second poll may start while the first is out, no diagnostic command may be answered,
// and once completions flow again every command sent completes exactly once, each diagnostic
// command is answered and closed, and the chips, the shadow and macTableIn agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "tests/reliability/LoadedAgentSwitch.h"

namespace {

using ReliabilityTest::LoadConfig;
using ReliabilityTest::LoadedAgentSwitch;

}  // namespace

TEST(StalledCoprocessorFault, WorkAskedForWhileNothingCompletesIsDoneOnceWhenCompletionsResume) {
  constexpr U32 kSeed = 9001;
  constexpr U32 kKeys = 4000;
  constexpr U32 kBurst = 100;
  std::printf("StalledCoprocessorFault seed %u\n", kSeed);
  std::mt19937 rng(kSeed);
  LoadedAgentSwitch w(LoadConfig{});
  for (U32 i = 0; i < 200; ++i) w.staticIs(i, true);
  for (U32 i = 0; i < 50; ++i) w.learn(i, static_cast<U16>(4 + i % 5));
  w.step(1.0);
  const U64 pollsBefore = w.sm().macAddrPollHelper()->completedVersion();
  ASSERT_GT(pollsBefore, 0U);

  w.sim.holdCompletionsIs(true);
  std::vector<Qor::Ptr<Agent::AgentCommandRequest>> requests;
  for (U32 burst = 0; burst < 40; ++burst) {
    SCOPED_TRACE("seed " + std::to_string(kSeed) + " burst " + std::to_string(burst));
    for (U32 n = 0; n < kBurst; ++n) w.staticIs(rng() % kKeys, rng() % 4 != 0);
    for (U32 n = rng() % 4; n > 0; --n) w.learn(rng() % 300, static_cast<U16>(4 + rng() % 5));
    if (burst % 10 == 5) w.flush(static_cast<U16>(10 + rng() % 4));
    if (burst == 12 || burst == 27) w.parity(burst == 12 ? 2 : LoadedAgentSwitch::kUpdater);
    if (burst % 13 == 3) {
      for (U32 n = 0; n < 2; ++n) requests.push_back(w.diagnosticRequest("mac-address-table switch:Fap1"));
    }
    w.step(0.1);
    ASSERT_EQ(w.sm().macAddrPollHelper()->completedVersion(), pollsBefore) << "a poll completed while nothing did";
    for (const auto& r : requests) ASSERT_FALSE(LoadedAgentSwitch::answer(r).closed) << "answered while nothing completed";
  }
  const U32 backlog = w.sm().macAddrSchanSm()->backlogSize();
  EXPECT_EQ(backlog, 1500U);
  EXPECT_TRUE(w.sm().macAddrSchanSm()->stalled());
  EXPECT_EQ(w.macWriter.stalls, 1U);
  // A pass sends what waits only while fewer than the backlog are outstanding, and a burst
  // comes before each pass.
  EXPECT_GE(w.maxMacOutstanding, backlog);
  EXPECT_LE(w.maxMacOutstanding, w.macOutstandingBound(kBurst));
  EXPECT_LE(w.maxPollOutstanding, LoadedAgentSwitch::traversalChunks()) << "a second poll while the first was out";
  EXPECT_GT(w.maxPendingWrites, 0U);
  EXPECT_LE(w.maxPendingWrites, kKeys);

  std::vector<LoadedAgentSwitch::Answer> answers(requests.size());
  const auto read = [&] {
    for (std::size_t i = 0; i < requests.size(); ++i) {
      const LoadedAgentSwitch::Answer a = LoadedAgentSwitch::answer(requests[i]);
      answers[i].text += a.text;
      answers[i].closed = answers[i].closed || a.closed;
    }
  };
  w.sim.holdCompletionsIs(false);
  for (U32 t = 0; t < 20; ++t) {
    w.step(0.05);
    read();
  }
  w.expectSettledAndAgreeing();
  read();
  ASSERT_EQ(requests.size(), 6U);
  for (const LoadedAgentSwitch::Answer& a : answers) {
    EXPECT_TRUE(a.closed);
    EXPECT_NE(a.text.find("Fap1: Mac Table Poller"), std::string::npos) << a.text.substr(0, 200);
  }
  EXPECT_GT(w.sm().macAddrPollHelper()->completedVersion(), pollsBefore + 1) << "polling did not resume";
  EXPECT_EQ(w.macWriter.resumes, 1U);
  std::printf("StalledCoprocessorFault: %llu MAC commands, %llu flushes, most outstanding %llu, most waiting %llu\n",
              static_cast<unsigned long long>(w.ledger().macSent()),
              static_cast<unsigned long long>(w.ledger().flushesSent()),
              static_cast<unsigned long long>(w.maxMacOutstanding),
              static_cast<unsigned long long>(w.maxPendingWrites));
}
