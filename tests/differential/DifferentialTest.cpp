// The differential test's fixed seeds: each drives the switch and the reference model with the
// same random operations and must agree at every quiescent point.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "tests/differential/DiffRunner.h"

namespace {

using namespace DiffTest;

// The seeds run from 1 to 64: the loop stops before kFirstSeed + kSeeds, which is 65.
constexpr U64 kFirstSeed = 1;
constexpr U64 kSeeds = 64;
// Both seed tests generate their lists with this length. A smaller number may end a list of the
// second test before the rare operation its seed is kept for.
constexpr std::size_t kOpsPerSeed = 300;

TEST(Differential, FixedSeedsAgreeWithTheModelAtEveryQuiescentPoint) {
  // Adds up the real list sizes, so the printed rate stays right if a list is not exactly
  // kOpsPerSeed long.
  std::size_t ops = 0;
  const auto start = std::chrono::steady_clock::now();
  for (U64 seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) {
    const std::vector<Op> list = generateOps(seed, kOpsPerSeed);
    const RunResult r = runOps(list);
    ops += list.size();
    // ADD_FAILURE does not end the test, so the seeds after a failing one still run. Shrinking
    // starts only after a disagreement and is given the failed run's result along with the full
    // list.
    if (!r.agreed) ADD_FAILURE() << failureReport(seed, r, shrinkOps(list, r));
  }
  // The time covers generating the lists as well as running them, and also any shrinking, so the
  // rate of a failing run cannot be compared with that of a passing one.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "differential: " << kSeeds << " seeds, " << ops << " operations, "
            << static_cast<U64>(static_cast<double>(ops) / seconds) << " operations per second\n";
}

// Seeds beyond the fixed ones, each kept for an operation the fixed seeds reach rarely.
TEST(Differential, SeedsOfRareOperationsAgree) {
  struct Case {
    U64 seed;
    // Serves as the trace label of a failure. Nothing here checks that the list still reaches the
    // operations it names.
    const char* reaches;
  };
  const Case cases[] = {
      {101, "controller, peer-learned and received remote hosts aging out of the updater and macTableIn"},
      {108, "the two LAGs exchanging LAG ids, and a poll writing a peer-learned remote host again"},
      {111, "a router MAC added on the key of a configured static entry"},
      {143, "peer-learned and received remote hosts aging out of the updater and macTableIn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reaches);
    const std::vector<Op> list = generateOps(c.seed, kOpsPerSeed);
    const RunResult r = runOps(list);
    if (!r.agreed) ADD_FAILURE() << failureReport(c.seed, r, shrinkOps(list, r));
  }
}

// The shortest lists of the faults the seeds found, each mended since.
TEST(Differential, ListsOfMendedFaultsAgree) {
  struct Case {
    const char* name;
    // Written out, not generated, so a change to generateOps leaves these cases as they are. The
    // seeds in the names are labels and are never run here.
    std::vector<Op> ops;
  };
  // Order matters within a list: hold comes before poll, so that the operation after them falls
  // while the poll is out. Each list ends with quiesce, because the switch and the model are
  // compared at quiescent points and a change after the last one would go unchecked.
  const Case cases[] = {
      {"a static entry that moves while a poll is out keeps its new interface in macTableIn (seed 12)",
       {{OpKind::staticSet, 21, 10, 4},
        {OpKind::hold},
        {OpKind::poll},
        {OpKind::staticSet, 21, 10, 1},
        {OpKind::quiesce}}},
      {"a static entry that moves to a LAG while a poll is out flushes no member port (seed 1)",
       {{OpKind::learn, 24, 20, 17},
        {OpKind::staticSet, 4, 20, 0},
        {OpKind::hold},
        {OpKind::poll},
        {OpKind::staticSet, 4, 20, 4},
        {OpKind::quiesce}}},
      {"a host learned on Port-Channel1 again under its new destination before a poll has that destination in the "
       "shadow (seed 1)",
       {{OpKind::learn, 24, 10, 17},
        {OpKind::quiesce},
        {OpKind::lagDest, 0, 10, 6},
        {OpKind::learnLag, 24, 10},
        {OpKind::quiesce}}},
      {"a host that moves behind the VXLAN tunnel leaves no learned entry in the shadow for a download to write "
       "back (seed 2)",
       {{OpKind::detach, 0, 20, 0, 2},
        {OpKind::learn, 23, 20, 20},
        {OpKind::poll},
        {OpKind::learnRemote, 23, 20, 0x102},
        {OpKind::quiesce}}},
      {"a static entry configured on the key of a router MAC leaves the router MAC on both chips (seed 4)",
       {{OpKind::routerMac, 3, 0, 1},
        {OpKind::vlanCpu, 0, 10, 2},
        {OpKind::staticSet, 3, 10, 0},
        {OpKind::quiesce}}},
      {"a static entry configured on the key of the bridge MAC leaves the bridge MAC on both chips (seed 3)",
       {{OpKind::bridgeMac, 4},
        {OpKind::vlanCpu, 0, 20, 2},
        {OpKind::staticSet, 4, 20, kLag1},
        {OpKind::quiesce}}},
      {"a LAG's new destination leaves the router MAC on the key of the LAG's static entry (seed 36)",
       {{OpKind::vlanCpu, 0, 20, 2},
        {OpKind::routerMac, 3, 20, 1},
        {OpKind::staticSet, 3, 20, kLag1},
        {OpKind::lagDest, 0, 10, 6},
        {OpKind::quiesce}}},
      {"a chip that leaves while the flush chain has switched its OLP off, and comes back, has its OLP on "
       "when the chain is done (seed 2)",
       {{OpKind::flushDetach, 0, 10, 1, 1, 1}, {OpKind::quiesce}}},
      {"a static entry removed while a router MAC holds its key leaves the router MAC on both chips",
       {{OpKind::staticSet, 3, 10, 0},
        {OpKind::vlanCpu, 0, 10, 2},
        {OpKind::routerMac, 3, 10, 1},
        {OpKind::quiesce},
        {OpKind::staticDel, 3, 10},
        {OpKind::quiesce}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = runOps(c.ops);
    // A failure shows the step and the difference directly, without shrinkOps, since these lists
    // are already short. EXPECT lets the remaining cases run.
    EXPECT_TRUE(r.agreed) << "step " << r.step << "\n" << r.difference;
  }
}

}  // namespace
