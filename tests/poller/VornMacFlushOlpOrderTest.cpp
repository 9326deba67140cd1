// The flush chain under every order of its events, on simulated chips, over both roads and
// batch limits of 1 and 100: poll responses with and without a new request, completions
// released one batch at a time, and a chip that leaves and comes back. Every traversal that
// dropped entries, on either chip, must have run with the OLP off and, on the access road, the
// access on; at the end every request has reached the chip that stayed, and both chips have the
// OLP on and the access off.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/poller/VornMacFlushSmWorld.h"

namespace {

using Hardware::Vorn::DestinationId;
using Hardware::VornMact::FlushRoad;
using PollerTest::FlushChainWorld;

struct Setup {
  const char* name;
  std::vector<Sim::SimSystem::ChipSpec> chips;  // chip 0 stays, chip 1 leaves and comes back
  std::optional<Hardware::Vorn::FapType> oldestFap;
  FlushRoad road;
  U32 chunksOfChip0;  // simulated traversal chunks of chip 0's chip type
  U32 maxBatchSize;
  friend void PrintTo(const Setup& s, std::ostream* os) { *os << s.name; }
};

// Direct road: FAP type 3 (chip types 3 and 4, two revision groups) and FAP types 1 and 2 (set on
// chips of type 5); access road: FAP type 4 (chip types 5 and 8, two revision groups).
const Setup kSetups[] = {
    {"directFap3Batch1", {{0, 3}, {1, 4}}, std::nullopt, FlushRoad::direct, 4, 1},
    {"directFap3Batch100", {{0, 3}, {1, 4}}, std::nullopt, FlushRoad::direct, 4, 100},
    {"directFap1Batch1", {{0, 5}, {1, 5}}, 1, FlushRoad::direct, 12, 1},
    {"directFap2Batch100", {{0, 5}, {1, 5}}, 2, FlushRoad::direct, 12, 100},
    {"accessFap4Batch1", {{0, 5}, {1, 8}}, std::nullopt, FlushRoad::fluDbAccess, 12, 1},
    {"accessFap4Batch100", {{0, 5}, {1, 8}}, std::nullopt, FlushRoad::fluDbAccess, 12, 100},
};

// One step of a script:
//   a  a request for VLAN 10, then a poll response
//   b  a request for VLAN 20 and a destination, then a poll response
//   p  a poll response with no new request (a switch-off while requests still wait)
//   d  chip 1 leaves          A  chip 1 comes back
//   r  the oldest held completion is released
void step(FlushChainWorld& w, char c) {
  switch (c) {
    case 'a':
      w.request(10);
      w.pollResponse();
      break;
    case 'b':
      w.request(20, DestinationId(7, 2));
      w.pollResponse();
      break;
    case 'p':
      w.pollResponse();
      break;
    case 'd':
      w.detach(1);
      break;
    case 'A':
      w.attach(1);
      break;
    case 'r':
      if (w.sim.coprocessor().heldBatches() > 0) w.releaseOne();
      break;
  }
}

// Every order of the five events with chip 1 leaving before it comes back, and before each
// event after the first 0, 1 or 2 releases.
std::vector<std::string> scripts() {
  std::vector<std::string> out;
  std::string events = "Aabdp";
  do {
    if (events.find('d') > events.find('A')) continue;
    for (int gaps = 0; gaps < 81; ++gaps) {
      std::string s(1, events[0]);
      for (int i = 1, g = gaps; i < 5; ++i, g /= 3) s += std::string(g % 3, 'r') + events[i];
      out.push_back(s);
    }
  } while (std::next_permutation(events.begin(), events.end()));
  return out;
}

// What went wrong in one run of the script, or nothing.
std::string runScript(const Setup& setup, const std::string& script) {
  FlushChainWorld w(setup.chips, setup.maxBatchSize);
  if (setup.oldestFap) w.sim.vornStatus()->oldestFapInSystemIs(*setup.oldestFap);
  const bool accessRoad = setup.road == FlushRoad::fluDbAccess;
  w.hold();
  for (const char c : script) step(w, c);
  w.releaseAll();
  // Requests that came after the last switch-off wait for the next poll response.
  w.pollResponse();
  w.releaseAll();

  std::ostringstream problems;
  for (const U8 fap : {0, 1}) {
    if (const std::size_t n = w.unguardedFlushes(fap, accessRoad)) {
      problems << " chip " << unsigned{fap} << ": " << n << " of " << w.flushes(fap).size()
               << " traversals unguarded;";
    }
    const auto& state = w.sim.chip(fap).flushDbState();
    if (!state.olpEnabled()) problems << " chip " << unsigned{fap} << " left with the OLP off;";
    if (state.fluDbAccess()) problems << " chip " << unsigned{fap} << " left with the access on;";
  }
  if (w.flushes(0).size() < 2 * setup.chunksOfChip0) {
    problems << " chip 0 ran " << w.flushes(0).size() << " traversals for two requests;";
  }
  if (!w.macFlushTable->flushEntry().empty() || !w.flushTableOut->flushEntry().empty()) {
    problems << " requests left waiting;";
  }
  if (!w.olpStatus->enabledState().empty() || !w.mmuStatus->enabledState().empty()) {
    problems << " switch requests left queued;";
  }
  return problems.str();
}

class FlushChainOrders : public testing::TestWithParam<Setup> {};

TEST_P(FlushChainOrders, EveryTraversalRunsGuardedAndTheChainEndsWithTheOlpOnEverywhere) {
  const std::vector<std::string> all = scripts();
  ASSERT_EQ(all.size(), 60u * 81u);
  std::vector<std::string> failed;
  for (const std::string& script : all) {
    const std::string problems = runScript(GetParam(), script);
    if (!problems.empty()) failed.push_back(script + ":" + problems);
  }
  std::ostringstream shown;
  for (std::size_t i = 0; i < std::min<std::size_t>(failed.size(), 10); ++i) shown << "\n  " << failed[i];
  EXPECT_TRUE(failed.empty()) << failed.size() << " of " << all.size() << " scripts failed, among them:"
                              << shown.str();
}

INSTANTIATE_TEST_SUITE_P(Roads, FlushChainOrders, testing::ValuesIn(kSetups),
                         [](const testing::TestParamInfo<Setup>& i) { return std::string(i.param.name); });

TEST(VornMacFlushSm, ALevelRingDoesNotEndTheChainWhileHandedOverRequestsWait) {
  // The first flush's completion, which levels the ring, comes in the same turn as the second
  // switch-off's acknowledgement, which hands a new request over and fires the timer: the
  // request waits in the output table until the timer pass, and the chain must not end
  // before it goes out.
  struct Case {
    const char* name;
    std::vector<Sim::SimSystem::ChipSpec> chips;
    bool accessRoad;
    U32 chunks;
    std::vector<std::string> switches;  // what chip 0 executed, in order
  };
  const Case cases[] = {
      {"direct", {{0, 3}}, false, 4, {"olp off", "olp off", "olp on"}},
      {"fluDbAccess", {{0, 5}}, true, 12, {"olp off", "access on", "olp off", "access off", "olp on"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlushChainWorld w(c.chips);
    w.hold();
    w.request(10);
    w.pollResponse();
    while (w.flushes(0).empty() && w.sim.coprocessor().heldBatches() > 0) w.releaseOne();
    ASSERT_EQ(w.flushes(0).size(), c.chunks) << "the first flush went out";
    w.request(20);
    w.pollResponse();
    ASSERT_EQ(w.sim.coprocessor().heldBatches(), 2u) << "the first flush, then the second switch-off";
    w.sim.coprocessor().releaseBatches(2);
    w.run();
    w.releaseAll();
    EXPECT_EQ(w.flushes(0).size(), 2 * c.chunks);
    EXPECT_EQ(w.switches(0), c.switches) << "the chain ended between the two flushes";
    w.expectFlushesGuarded(0, c.accessRoad);
    w.expectChainEnded(0);
  }
}

}  // namespace
