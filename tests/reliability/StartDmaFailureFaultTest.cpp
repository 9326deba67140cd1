// Fault injection into the start: each DMA allocation the agent's start asks for fails in
// turn. The start stops with "pa" right after tracing that block's allocation and keeps the
// blocks made before; once the agent is gone nothing it made still holds the switch's
// entities; and a new agent in the same DMA memory starts, downloads the static entries to
// both chips and writes them again after a re-download.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/Trace.h"
#include "tests/agent/AgentSwitchWorld.h"
#include "tests/support/StopText.h"

namespace {

using AgentTest::AgentSwitchWorld;
using TestSupport::stopText;

const Ovix::EthAddr kStatic(0, 0, 0, 0, 0x5a, 1);

// Counted references to the entities of the switch, which the agent reads and must let go.
std::vector<U32> referencesOf(const AgentSwitchWorld& w) {
  return {w.chipStatus->references(), w.zupStatus->references(),    w.redundancy->references(),
          w.config->references(),     w.bridgingStatus->references(), w.coprocessors->references(),
          w.routerMacDir->references(), w.em->references()};
}

std::vector<std::string> allocationLines(const Qor::TraceCapture& trace) {
  std::vector<std::string> lines;
  for (const std::string& line : trace.lines()) {
    if (line.find("Allocating Dma mem for ") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

}  // namespace

TEST(StartDmaFailureFault, EachFailedAllocationStopsTheStartAndALaterStartInTheSameMemoryWorks) {
  const char* const blocks[] = {"VornMactCmdRing", "VornMacTable", "VornMacTableCli"};
  for (U64 n = 1; n <= std::size(blocks); ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
    AgentSwitchWorld w;
    w.staticMacIs(10, kStatic, "Ethernet2");
    const std::vector<U32> before = referencesOf(w);
    w.dma.nthAllocFailsIs(n);
    {
      Qor::TraceCapture trace("VornMactAgent", 1);
      EXPECT_EQ(stopText([&] { w.start(); }), "pa");
      const std::vector<std::string> lines = allocationLines(trace);
      ASSERT_EQ(lines.size(), n);
      EXPECT_NE(lines.back().find(std::string("Allocating Dma mem for ") + blocks[n - 1] + " of size "),
                std::string::npos)
          << lines.back();
    }
    EXPECT_EQ(w.dma.allocCount(), n);
    EXPECT_EQ(w.dma.blockCount(), n - 1) << "the blocks made before stay";
    EXPECT_FALSE(w.agent->agentSm());

    w.agent = nullptr;
    Qor::activityManager()->runUntilIdle();
    EXPECT_EQ(referencesOf(w), before) << "something the stopped start made still holds the switch";

    // The process is started again: the blocks made before come back, the missing ones are made.
    w.dma.nthAllocFailsIs(0);
    Hardware::VornMact::AgentSm& sm = w.start();
    w.advance(2.0);
    EXPECT_EQ(w.dma.blockCount(), std::size(blocks));
    for (U8 fap : {1, 2}) EXPECT_TRUE(w.chipHolds(fap, kStatic, 10)) << unsigned{fap};
    w.sim.chip(2).entryDelAll();
    const SchanAccel::Coprocessor first = sm.downloadedCoprocessor()->coprocessor("vornaccel0");
    sm.downloadedCoprocessor()->coprocessorIs("vornaccel0",
                                              SchanAccel::Coprocessor(first.fapmask(), first.downloadGeneration() + 1));
    w.advance(2.0);
    EXPECT_TRUE(w.chipHolds(2, kStatic, 10)) << "the re-download rewrote the wiped chip";
  }
}

// The start asks for nothing beyond the three blocks: with none failing it passes and has
// asked for exactly those.
TEST(StartDmaFailureFault, AStartAsksForTheThreeBlocksOnly) {
  AgentSwitchWorld w;
  w.dma.nthAllocFailsIs(4);
  w.start();
  EXPECT_EQ(w.dma.allocCount(), 3U);
  EXPECT_TRUE(w.agent->agentSm()->agentStarted());
}
