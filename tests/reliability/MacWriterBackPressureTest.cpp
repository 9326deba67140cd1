// Back-pressure through the chip helper and the MAC writer on a simulated switch: 100,000 host
// writes in bursts, on the smallest ring the agent's start makes a batch of (3 slots, one
// command per batch) and on the default ring, with backlog limits of 1 and the default. No
// write may be lost or executed twice, every stall must be followed by a resume, and what
// waits (the pending writes and the ring's outstanding commands) stays within the keys written
// and the backlog.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

#include "tests/macaddr/MacAddrTestWorld.h"
#include "tests/support/EnvGuard.h"

namespace {

using namespace MacAddrTest;

constexpr U32 kKeys = 2000;
constexpr U32 kWrites = 100000;

MacVlanPair keyOf(U32 i) {
  return MacVlanPair{Ovix::EthAddr(0x00, 0x33, 0, 0, static_cast<U8>(i >> 8), static_cast<U8>(i)), 10 + i % 4};
}

// Counts the pending writes the writer takes: each leaves the table as it becomes a command.
struct Drains : Qor::Reactor<Hardware::VornMact::MacHostTable> {
  using Qor::Reactor<Hardware::VornMact::MacHostTable>::Reactor;
  void onHostEntry(const MacVlanPair& k) override {
    if (notifier()->hostEntry(k) == nullptr) ++count;
  }
  U64 count = 0;
};

struct Case {
  const char* name;
  U32 ringSlots;
  U32 maxBatchSize;
  const char* backlog;  // null: the default
};

}  // namespace

TEST(MacWriterBackPressure, BurstsOfWritesAreEachExecutedOnceAndEveryStallResumes) {
  const Case cases[] = {
      {"smallest ring, backlog 1", 3, 1, "1"},
      {"smallest ring, default backlog", 3, 1, nullptr},
      {"default ring, backlog 1", 12288, 4505, "1"},
      {"default ring, default backlog", 12288, 4505, nullptr},
  };
  constexpr U32 kSeed = 4242;
  std::printf("MacWriterBackPressure seed %u\n", kSeed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::EnvGuard env;
    if (c.backlog) {
      env.set("VORNMACT_MACADDR_BACKLOG_SIZE", c.backlog);
    } else {
      env.unset("VORNMACT_MACADDR_BACKLOG_SIZE");
    }
    std::mt19937 rng(kSeed);
    SimWorld w({{0, 3}, {1, 3}}, c.maxBatchSize, c.ringSlots);
    Drains drains(w.writer.get(), w.tables.macHostTable);

    std::map<U32, bool> model;  // key index: present (on Ethernet1) or removed
    U64 stalls = 0, resumes = 0, holds = 0;
    U64 maxPending = 0, maxOutstanding = 0;
    bool wasStalled = false;
    const auto turn = [&] {
      const bool ran = Qor::activityManager()->runTurn();
      const bool stalled = w.writer->stalled();
      if (stalled && !wasStalled) ++stalls;
      if (!stalled && wasStalled) ++resumes;
      wasStalled = stalled;
      maxPending = std::max<U64>(maxPending, w.tables.macHostTable->hostEntry().size());
      maxOutstanding = std::max<U64>(maxOutstanding, w.sim.ring().config->outstandingCmds());
      return ran;
    };
    const auto start = std::chrono::steady_clock::now();
    for (U32 written = 0; written < kWrites;) {
      for (U32 n = 1 + rng() % 400; n > 0 && written < kWrites; --n, ++written) {
        const U32 k = rng() % kKeys;
        if (rng() % 3 != 0) {
          ASSERT_EQ(w.helper->addHost(keyOf(k), "Ethernet1", 0, false, EntryType::configuredStatic),
                    IxoTypes::TableAddStatus::added);
          model[k] = true;
        } else {
          w.helper->removeHost(keyOf(k), EntryType::configuredStatic);
          model[k] = false;
        }
      }
      // A burst gets a few turns of the loop before the next one arrives; now and then the
      // coprocessor completes nothing for a few bursts.
      if (rng() % 8 == 0) {
        w.sim.coprocessor().holdCompletionsIs(!w.sim.coprocessor().holdCompletions());
        ++holds;
      }
      for (U32 t = rng() % 4; t > 0; --t) turn();
    }
    w.sim.coprocessor().holdCompletionsIs(false);
    while (turn()) {
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("MacWriterBackPressure %s: %u writes, %llu commands, %llu stalls, %llu holds, %.0f writes/s\n", c.name,
                kWrites, static_cast<unsigned long long>(drains.count), static_cast<unsigned long long>(stalls),
                static_cast<unsigned long long>(holds), kWrites / seconds);

    const U32 backlog = w.writer->backlogSize();  // read from the environment at the first pass
    EXPECT_EQ(backlog, c.backlog ? 1U : 1500U);
    EXPECT_TRUE(w.tables.macHostTable->hostEntry().empty()) << "no write left behind";
    EXPECT_FALSE(w.writer->stalled());
    EXPECT_EQ(stalls, resumes);
    EXPECT_GT(stalls, 0U);
    EXPECT_EQ(w.sim.ring().config->outstandingCmds(), 0U);
    // Each command the writer made was executed once on each chip, and no other message ran.
    EXPECT_EQ(w.sim.coprocessor().messagesExecuted(), 2 * drains.count);
    EXPECT_LE(maxPending, kKeys);
    EXPECT_LE(maxOutstanding, U64{backlog} + kKeys);
    for (U8 fap : {0, 1}) {
      const Sim::SimChip& chip = w.sim.chip(fap);
      U32 present = 0;
      for (const auto& [k, isPresent] : model) {
        const MacVlanPair key = keyOf(k);
        EXPECT_EQ(chip.entry(key.mac, static_cast<U16>(key.vlanId)).has_value(), isPresent) << k;
        present += isPresent ? 1 : 0;
      }
      EXPECT_EQ(chip.entryCount(), present);
    }
  }
}
