// A chip that leaves during the flush chain and comes back, on both roads: when it comes back it
// gets the OLP and access switches the chain needs at that moment, it is flushed only once it
// holds them, and the chain's end leaves it with the OLP on and the access off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/qor/ActivityManager.h"
#include "tests/poller/VornMacFlushSmWorld.h"

namespace {

using Hardware::VornMact::FlushRoad;
using PollerTest::FlushChainWorld;

struct Road {
  const char* name;
  std::vector<Sim::SimSystem::ChipSpec> chips;
  bool accessRoad;
  U32 chunks;
};

const Road kRoads[] = {
    {"direct", {{0, 3}, {1, 3}}, false, 4},
    {"fluDbAccess", {{0, 5}, {1, 5}}, true, 12},
};

// Where chip 1 is when it comes back.
enum class Back {
  afterTheChainEnded,        // it left holding the OLP off, after its flush
  betweenSwitchAndFlush,     // it left before the switch-off and is back before the flush goes out
  whileTheFlushRuns,         // it left before the switch-off and is back with the flush outstanding
};

struct Case {
  const char* name;
  Back back;
  bool chip1Flushed;                      // the request reaches chip 1
  std::vector<std::string> firstOnReturn;  // chip 1's first switches after it came back, per road
  std::vector<std::string> firstOnReturnAccess;
};

const Case kCases[] = {
    {"afterTheChainEnded", Back::afterTheChainEnded, true, {"olp on"}, {"access off", "olp on"}},
    {"betweenSwitchAndFlush", Back::betweenSwitchAndFlush, true, {"olp off"}, {"olp off", "access on"}},
    // The flush completes before the chip's switch-off does: the access then goes off at once.
    {"whileTheFlushRuns", Back::whileTheFlushRuns, false, {"olp off"}, {"olp off", "access off"}},
};

// Releases completions one at a time, a turn of the loop after each, until done() holds.
template <class Done>
void releaseTurnsUntil(FlushChainWorld& w, Done done) {
  while (!done() && w.sim.coprocessor().heldBatches() > 0) {
    w.sim.coprocessor().releaseBatches(1);
    while (!done() && Qor::activityManager()->runTurn()) {
    }
  }
}

TEST(VornMacFlushSm, AChipThatComesBackGetsTheSwitchesOfTheChainAndIsFlushedOnlyWithThem) {
  for (const Road& road : kRoads) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(road.name) + " " + c.name);
      FlushChainWorld w(road.chips);
      w.hold();
      if (c.back != Back::afterTheChainEnded) w.detach(1);
      w.request(10);
      w.pollResponse();
      switch (c.back) {
        case Back::afterTheChainEnded:
          releaseTurnsUntil(w, [&] { return !w.flushes(1).empty(); });
          ASSERT_FALSE(w.flushes(1).empty());
          w.detach(1);
          w.releaseAll();
          ASSERT_FALSE(w.sim.chip(1).flushDbState().olpEnabled()) << "chip 1 left with the OLP off";
          break;
        case Back::betweenSwitchAndFlush:
          // Back in the turn after the acknowledgement that lets the flush go out: the direct
          // road's switch-off, the access road's access switch-on.
          releaseTurnsUntil(w, [&] { return (road.accessRoad ? w.counters().accessEnabled : w.counters().olpDisabled) > 0; });
          ASSERT_TRUE(w.flushes(0).empty());
          break;
        case Back::whileTheFlushRuns:
          releaseTurnsUntil(w, [&] { return !w.flushes(0).empty(); });
          ASSERT_FALSE(w.flushes(0).empty());
          break;
      }
      const std::size_t before = w.switches(1).size();
      w.attach(1);
      w.releaseAll();

      const std::vector<std::string> all = w.switches(1);
      const std::vector<std::string> after(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      const std::vector<std::string>& first = road.accessRoad ? c.firstOnReturnAccess : c.firstOnReturn;
      const std::size_t n = std::min(after.size(), first.size());
      EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(n)), first);
      EXPECT_EQ(w.flushes(1).size(), c.chip1Flushed ? road.chunks : 0u);
      EXPECT_EQ(w.flushes(0).size(), road.chunks);
      for (const U8 fap : {0, 1}) {
        w.expectFlushesGuarded(fap, road.accessRoad);
        w.expectChainEnded(fap);
      }
    }
  }
}

}  // namespace
