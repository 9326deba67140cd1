// The simulated switch's front-panel ports have system ports the poll decode takes (2 to 4095),
// so what sits on any of them stays through polls.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/SimLearning.h"
#include "platform/state/HardwareVorn.h"
#include "tests/agent/AgentSwitchWorld.h"

namespace {

using AgentTest::AgentSwitchWorld;

Ovix::EthAddr staticMac(U16 n) { return Ovix::EthAddr(0, 0, 0, 0, 0x5a, static_cast<U8>(n)); }
Ovix::EthAddr learnedMac(U16 n) { return Ovix::EthAddr(0, 0, 0, 0, 0xaa, static_cast<U8>(n)); }
std::string ethernet(U16 n) { return "Ethernet" + std::to_string(n); }

TEST(AgentSwitchPorts, AStaticEntryOnEveryFrontPanelPortSurvivesPollsOnBothChips) {
  AgentSwitchWorld w;
  for (U16 n = 1; n <= AgentSwitchWorld::kFrontPanelPorts; ++n) w.staticMacIs(10, staticMac(n), ethernet(n));
  Hardware::VornMact::AgentSm& sm = w.start();
  w.advance(2.0);
  w.em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")->hwMacTablePollingIntervalIs(1.0);
  // A host learned on each port: once the poll has brought it to macTableIn, polls have run.
  for (U16 n = 1; n <= AgentSwitchWorld::kFrontPanelPorts; ++n) {
    ASSERT_TRUE(Sim::dataPlaneLearn(w.sim.chip(1), learnedMac(n), 20, AgentSwitchWorld::systemPortOf(n)));
  }
  w.advance(5.0);
  for (U16 n = 1; n <= AgentSwitchWorld::kFrontPanelPorts; ++n) {
    SCOPED_TRACE(ethernet(n));
    EXPECT_GE(AgentSwitchWorld::systemPortOf(n), 2);
    for (U8 fap : {1, 2}) EXPECT_TRUE(w.chipHolds(fap, staticMac(n), 10)) << "chip " << unsigned{fap};
    const auto* held = sm.macTableIn()->macEntry(Bridging::MacVlanPair{staticMac(n), 10});
    ASSERT_TRUE(held);
    EXPECT_EQ(held->intf(), Ovix::IntfId(ethernet(n)));
    EXPECT_EQ(held->entryType(), Bridging::EntryType::configuredStatic);
    const auto* learned = sm.macTableIn()->macEntry(Bridging::MacVlanPair{learnedMac(n), 20});
    ASSERT_TRUE(learned);
    EXPECT_EQ(learned->intf(), Ovix::IntfId(ethernet(n)));
  }
}

}  // namespace
