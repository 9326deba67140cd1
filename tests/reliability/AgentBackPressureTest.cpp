// Back-pressure through the whole agent on the simulated switch: 100,000 operations in bursts
// (static entries written and removed through the chip helper, hosts the updater chip learns,
// VLAN flushes, now and then a MAC table parity error of a chip, and the polls of the poll
// timer between bursts), on the smallest command ring
// the start accepts (3 slots: one command a batch) with backlog limits of 1 and the default for
// the MAC and flush writers, and with the coprocessor completing nothing now and then. No
// command may be lost or completed twice, every stall of a writer must be followed by a
// resume, what waits stays within the work asked for, and afterwards the chips, the shadow
// and macTableIn agree.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "tests/reliability/LoadedAgentSwitch.h"

namespace {

using ReliabilityTest::LoadConfig;
using ReliabilityTest::LoadedAgentSwitch;

constexpr U32 kKeys = 2000;
constexpr U32 kLearnedKeys = 500;
constexpr U32 kOperations = 100000;

struct Case {
  const char* name;
  const char* backlog;  // both writers; null: the default
};

}  // namespace

TEST(AgentBackPressure, BurstsOfWritesFlushesAndPollsOnTheSmallestRingAreEachDoneOnceAndEveryStallResumes) {
  const Case cases[] = {
      {"backlog 1", "1"},
      {"default backlog", nullptr},
  };
  constexpr U32 kSeed = 4243;
  std::printf("AgentBackPressure seed %u\n", kSeed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(kSeed);
    LoadedAgentSwitch w(LoadConfig{"3", c.backlog, c.backlog, 0.1});
    ASSERT_EQ(w.sm().maxBatchSize(), 1U);
    const U64 pollsBefore = w.sm().macAddrPollHelper()->completedVersion();
    U64 writes = 0, learns = 0, flushes = 0, holds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (U32 done = 0; done < kOperations;) {
      SCOPED_TRACE("seed " + std::to_string(kSeed) + " operation " + std::to_string(done));
      for (U32 n = 1 + rng() % 400; n > 0 && done < kOperations; --n, ++done) {
        const U32 kind = rng() % 4000;
        if (kind < 3400) {
          w.staticIs(rng() % kKeys, rng() % 3 != 0);
          ++writes;
        } else if (kind < 3960) {
          w.learn(rng() % kLearnedKeys, static_cast<U16>(4 + rng() % 5));
          ++learns;
        } else if (kind < 3999) {
          w.flush(rng() % 8 == 0 ? 0 : static_cast<U16>(10 + rng() % 4));
          ++flushes;
        } else {
          w.parity(static_cast<U8>(1 + rng() % 2));
        }
      }
      // Now and then the coprocessor completes nothing for a few bursts.
      if (rng() % 8 == 0) {
        w.sim.holdCompletionsIs(!w.sim.holdCompletions());
        ++holds;
      }
      w.step(0.01 * (rng() % 6));
    }
    const U64 polls = w.sm().macAddrPollHelper()->completedVersion() - pollsBefore;
    w.expectSettledAndAgreeing();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("AgentBackPressure %s: %llu writes, %llu learns, %llu flushes, %llu parity errors, %llu polls, %llu holds; "
                "%llu MAC commands, %llu MAC writer stalls; most waiting writes %llu, most outstanding MAC commands %llu; "
                "%.0f operations/s\n",
                c.name, static_cast<unsigned long long>(writes), static_cast<unsigned long long>(learns),
                static_cast<unsigned long long>(flushes), static_cast<unsigned long long>(w.parities()),
                static_cast<unsigned long long>(polls),
                static_cast<unsigned long long>(holds), static_cast<unsigned long long>(w.ledger().macSent()),
                static_cast<unsigned long long>(w.macWriter.stalls), static_cast<unsigned long long>(w.maxPendingWrites),
                static_cast<unsigned long long>(w.maxMacOutstanding), kOperations / seconds);

    const U32 macBacklog = w.sm().macAddrSchanSm()->backlogSize();
    const U32 flushBacklog = w.sm().macFlushSm()->backlogSize();
    EXPECT_EQ(macBacklog, c.backlog ? 1U : 1500U);
    EXPECT_EQ(flushBacklog, c.backlog ? 1U : 1500U);
    EXPECT_GT(polls, 0U);
    EXPECT_GT(w.macWriter.stalls, 0U);
    // What waits is bounded by the work asked for: the keys written, the recoveries, the VLANs
    // flushed (four and every VLAN), one poll at a time, and at most one pass beyond each
    // backlog. The flush chain sends the next flushes only once the ring has completed the
    // last ones, so the flush writer's backlog never binds.
    EXPECT_LE(w.maxPendingWrites, kKeys);
    EXPECT_LE(w.maxMacOutstanding, w.macOutstandingBound(kKeys));
    EXPECT_LE(w.maxFlushesWaiting, 5U);
    EXPECT_LE(w.maxFlushOutstanding, (flushBacklog - 1 + 5) * LoadedAgentSwitch::traversalChunks());
    EXPECT_LE(w.maxPollOutstanding, LoadedAgentSwitch::traversalChunks());
  }
}
