// The agent on the simulated switch when traffic from another port carries the source MAC of
// a configured static entry: the chip does not learn over the static entry, so the polls that
// follow find it where it was configured and the agent keeps it on both chips.
#include <gtest/gtest.h>

#include "platform/sim/SimLearning.h"
#include "tests/agent/AgentSwitchWorld.h"

namespace {

using AgentTest::AgentSwitchWorld;

const Ovix::EthAddr kStatic(0, 0, 0, 0, 0x5a, 1);
constexpr U16 kVlan = 10;
constexpr U16 kStaticPort = AgentSwitchWorld::systemPortOf(2);   // Ethernet2
constexpr U16 kTrafficPort = AgentSwitchWorld::systemPortOf(4);  // Ethernet4

TEST(LearnOverStaticEndToEnd, TheConfiguredStaticStaysOnBothChipsAfterALearnOfItsMacAndAPoll) {
  AgentSwitchWorld w;
  w.staticMacIs(kVlan, kStatic, "Ethernet2");
  Hardware::VornMact::AgentSm& sm = w.start();
  w.advance(2.0);
  w.em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")->hwMacTablePollingIntervalIs(1.0);
  w.advance(2.0);
  for (U8 fap : {1, 2}) ASSERT_TRUE(w.chipHolds(fap, kStatic, kVlan)) << unsigned{fap};

  EXPECT_FALSE(Sim::dataPlaneLearn(w.sim.chip(1), kStatic, kVlan, kTrafficPort)) << "the learn is dropped";
  w.advance(3.0);

  for (U8 fap : {1, 2}) {
    SCOPED_TRACE(unsigned{fap});
    const auto entry = w.sim.chip(fap).entry(kStatic, kVlan);
    ASSERT_TRUE(entry.has_value());
    EXPECT_FALSE(entry->dynamic());
    EXPECT_TRUE(entry->swProgrammed());
    EXPECT_EQ(entry->payload() & 0xFFFF, kStaticPort);
  }
  const auto* inTable = sm.macTableIn()->macEntry(Bridging::MacVlanPair{kStatic, kVlan});
  ASSERT_NE(inTable, nullptr);
  EXPECT_EQ(inTable->intf(), Ovix::IntfId("Ethernet2"));
  EXPECT_EQ(inTable->entryType(), Bridging::EntryType::configuredStatic);
  EXPECT_NE(sm.macShadowTable()->hasEntry(Bridging::HostKey{kVlan, kStatic}), 0u);
}

}  // namespace
