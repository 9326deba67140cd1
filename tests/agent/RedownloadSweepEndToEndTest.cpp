// A re-download of one coprocessor that drives both chips: every chip it drives is marked,
// rewritten from the shadow and swept, so a stray software entry goes from each of them.
#include <gtest/gtest.h>

#include "platform/qor/ActivityManager.h"
#include "tests/agent/AgentSwitchWorld.h"
#include "tests/poller/PollWorld.h"

namespace {

using AgentTest::AgentSwitchWorld;

const Ovix::EthAddr kStatic(0, 0, 0, 0, 0, 1);

TEST(RedownloadSweepEndToEnd, ARedownloadOfACoprocessorWithTwoChipsSweepsStrayEntriesFromBoth) {
  AgentSwitchWorld w;  // one coprocessor, "vornaccel0", for Fap1 and Fap2
  w.staticMacIs(10, kStatic, "Ethernet2");
  Hardware::VornMact::AgentSm& sm = w.start();
  w.advance(2.0);
  // A stray static entry on each chip, software programmed but in neither the shadow nor the
  // configuration: a different key on each, on a port of its own.
  const Ovix::EthAddr stray[] = {{0, 0, 0, 0, 0x5e, 1}, {0, 0, 0, 0, 0x5e, 2}};
  for (U8 fap : {1, 2}) {
    ASSERT_TRUE(w.chipHolds(fap, kStatic, 10));
    Sim::SimChip& chip = w.sim.chip(fap);
    ASSERT_TRUE(chip.entryIs(PollTest::simEntry(
        chip.chipType(), PollTest::Record{stray[fap - 1], 20, 7, false, true, false, true, false, 0})));
  }
  const SchanAccel::Coprocessor cop = sm.downloadedCoprocessor()->coprocessor("vornaccel0");
  sm.downloadedCoprocessor()->coprocessorIs("vornaccel0",
                                            SchanAccel::Coprocessor(cop.fapmask(), cop.downloadGeneration() + 1));
  w.advance(1.5);
  for (U8 fap : {1, 2}) {
    SCOPED_TRACE(unsigned{fap});
    EXPECT_FALSE(w.chipHolds(fap, stray[fap - 1], 20));
    ASSERT_TRUE(w.chipHolds(fap, kStatic, 10));
    EXPECT_TRUE(w.sim.chip(fap).entry(kStatic, 10)->swProgrammed());
    EXPECT_FALSE(w.sim.chip(fap).entry(kStatic, 10)->marked());
  }
  EXPECT_TRUE(sm.redownloadedCoprocessor()->coprocessor().empty());
}

}  // namespace
