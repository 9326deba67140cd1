// The flush chain through the whole agent on the simulated switch, on the smallest command ring
// (one command a batch, so every switch of the OLP or the access completes in one part per
// chip) and on the access road of its chips (chip type 5): hosts learned, VLAN flushes and the
// polls of the poll timer, with the coprocessor now and then holding its completions and
// handing them back a few at a time.
// Every traversal that dropped entries on either chip must have run with the OLP off and the
// access on, and afterwards both chips have the OLP on and the access off.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "poller/FlushRoad.h"
#include "tests/reliability/LoadedAgentSwitch.h"

namespace {

using ReliabilityTest::LoadConfig;
using ReliabilityTest::LoadedAgentSwitch;

TEST(FlushOlpGuard, ThroughTheAgentOnTheSmallestRingEveryFlushRunsWithTheOlpOffAndTheAccessOn) {
  constexpr U32 kSeed = 3;
  std::printf("FlushOlpGuard seed %u\n", kSeed);
  std::mt19937 rng(kSeed);
  LoadedAgentSwitch w(LoadConfig{"3", nullptr, nullptr, 0.1});
  ASSERT_EQ(w.sm().maxBatchSize(), 1U);
  ASSERT_EQ(w.sm().macFlushSm()->road(), Hardware::VornMact::FlushRoad::fluDbAccess);
  // The start's rewrite marks and sweeps the tables, outside the flush chain: from here on the
  // flushes alone drop entries.
  for (const U8 fap : {1, 2}) w.sim.chip(fap).flushDbState().flushTraversalsDelAll();
  for (U32 burst = 0; burst < 300; ++burst) {
    SCOPED_TRACE("seed " + std::to_string(kSeed) + " burst " + std::to_string(burst));
    for (U32 n = rng() % 6; n > 0; --n) w.learn(rng() % 200, static_cast<U16>(4 + rng() % 5));
    if (rng() % 3 == 0) w.flush(static_cast<U16>(10 + rng() % 4));
    // Now and then the coprocessor holds its completions, and hands them back a few at a time.
    if (rng() % 8 == 0) w.sim.holdCompletionsIs(!w.sim.holdCompletions());
    if (w.sim.holdCompletions()) w.sim.releaseBatches(rng() % 3);
    w.step(0.02 * (rng() % 8));
  }
  w.expectSettledAndAgreeing();
  ASSERT_GT(w.ledger().flushesSent(), 0U);
  for (const U8 fap : {1, 2}) {
    SCOPED_TRACE("chip " + std::to_string(fap));
    const Sim::SimFlushDbState& state = w.sim.chip(fap).flushDbState();
    EXPECT_EQ(state.flushTraversals().size(), w.ledger().flushesSent() * LoadedAgentSwitch::traversalChunks());
    U64 unguarded = 0;
    for (const auto& f : state.flushTraversals()) unguarded += (f.olpEnabled || !f.fluDbAccess) ? 1 : 0;
    EXPECT_EQ(unguarded, 0U) << "of " << state.flushTraversals().size() << " traversals";
    EXPECT_TRUE(state.olpEnabled());
    EXPECT_FALSE(state.fluDbAccess());
  }
}

}  // namespace
