/*
 * Checks when the agent may start and what it does on later changes. A gate fed by redundancy
 * protocol, mode and switchover stage decides the start, at construction and again on each change;
 * once started, the agent stays started, though an unexpected mode still stops it. Separately, the
 * port map's validity and version govern the parity set-up and the resync of static entries into
 * the shadow table. The last test shows that a deleted agent lets go of its children and no longer
 * reacts.
 */
#include <gtest/gtest.h>

#include "agent/RedundancyGate.h"
#include "platform/qor/Trace.h"
#include "tests/agent/AgentWorld.h"
#include "tests/support/StopText.h"

namespace {

using AgentTest::AgentWorld;
using AgentTest::WorldConfig;
using TestSupport::stopText;
using Redundancy::RedundancyMode;
using Redundancy::RedundancyProtocol;

// The one stage the gate reads; the name has to match the key in the redundancy status exactly,
// since an unknown stage reads as false.
constexpr const char* kSlowCards = "HwSyncWaitForSlowCards";

WorldConfig redundancy(RedundancyProtocol p, RedundancyMode m) {
  WorldConfig c;
  c.protocol = p;
  c.mode = m;
  return c;
}

// Absent and pending are kept apart although both make the gate wait: one has no entry for the
// stage, the other an entry that is false.
enum class Stage { absent, pending, complete };
enum class Outcome { started, waiting, standby, fatal };

// The gate as the redundancy rules state it, written independently of the agent's table.
Outcome expectedOutcome(U8 protocol, U8 mode, Stage stage) {
  // Only protocol 3 looks at the mode. Any other protocol starts at once, even with a mode that
  // would be fatal under protocol 3.
  if (protocol != 3) return Outcome::started;
  switch (mode) {
    case 5:
      return Outcome::started;
    case 4:
      return stage == Stage::complete ? Outcome::started : Outcome::waiting;
    case 3:
      return Outcome::standby;
    default:
      return Outcome::fatal;
  }
}

// Covers 5 protocols with 9 combinations of mode and stage, 45 in all: six modes with the stage
// absent, and mode 4 with all three stages.
TEST(AgentSmRedundancyGate, EveryProtocolModeAndStageDecidesTheStartAtConstruction) {
  for (U8 protocol : {0, 1, 2, 3, 7}) {
    for (U8 mode = 0; mode <= 6; ++mode) {
      for (Stage stage : {Stage::absent, Stage::pending, Stage::complete}) {
        if (mode != 4 && stage != Stage::absent) continue;  // the stage is read in mode 4 only
        SCOPED_TRACE("protocol " + std::to_string(protocol) + " mode " + std::to_string(mode) + " stage " +
                     std::to_string(static_cast<int>(stage)));
        AgentWorld w(redundancy(static_cast<RedundancyProtocol>(protocol), static_cast<RedundancyMode>(mode)));
        // Set before the agent is made, so the decision checked is the one taken at construction
        // and not a later reaction to a change.
        if (stage != Stage::absent) w.redundancy->switchoverStageIs(kSlowCards, stage == Stage::complete);
        Qor::TraceCapture trace("VornMactAgent");
        const Outcome expected = expectedOutcome(protocol, mode, stage);
        // Being active is narrower than being allowed to start: protocol 3 in mode 4 with its
        // stage complete starts the agent, yet redundancyActive is false because only mode 5
        // counts.
        EXPECT_EQ(Hardware::VornMact::redundancyActive(static_cast<RedundancyProtocol>(protocol),
                                                       static_cast<RedundancyMode>(mode)),
                  protocol != 3 || mode == 5);
        if (expected == Outcome::fatal) {
          EXPECT_EQ(stopText([&] { w.startAgent(); }), "Unexpected redundancy mode");
          EXPECT_TRUE(trace.contains("Unexpected redundancy mode"));
          // The stop must come before any part of the start has run, otherwise blocks and entities
          // would exist for an agent that was refused.
          EXPECT_FALSE(trace.contains("AgentSm::doStartAgent"));
          continue;
        }
        const auto& sm = w.startAgent();
        ASSERT_TRUE(sm);
        EXPECT_EQ(sm->agentStarted(), expected == Outcome::started);
        EXPECT_EQ(trace.count("AgentSm::doStartAgent"), expected == Outcome::started ? 1u : 0u);
        EXPECT_EQ(trace.contains("In redundancy standby mode"), expected == Outcome::standby);
      }
    }
  }
}

// The start is a one-way step. Going back to standby, returning to active and changing the
// protocol each leave the agent running, and the trace count of 1 shows that nothing was built
// twice.
TEST(AgentSmRedundancyGate, StandbyThenActiveStartsOnceAndAnotherStandbyDoesNotStop) {
  AgentWorld w(redundancy(RedundancyProtocol::sso, RedundancyMode::standby));
  Qor::TraceCapture trace("VornMactAgent");
  const auto& sm = w.startAgent();
  EXPECT_FALSE(sm->agentStarted());
  // The shadow table is made by the start and not by the constructor, so it is null while the
  // agent waits and callers must not use it before agentStarted is true.
  EXPECT_FALSE(sm->macShadowTable());
  w.redundancy->modeIs(RedundancyMode::active);
  EXPECT_TRUE(sm->agentStarted());
  EXPECT_TRUE(sm->macShadowTable());
  w.redundancy->modeIs(RedundancyMode::standby);
  w.redundancy->modeIs(RedundancyMode::active);
  w.redundancy->protocolIs(RedundancyProtocol::simplex);
  EXPECT_TRUE(sm->agentStarted());
  EXPECT_EQ(trace.count("AgentSm::doStartAgent"), 1u);
}

TEST(AgentSmRedundancyGate, SwitchoverWaitsForTheSlowCardsStageAndEveryStageChangeRerunsTheGate) {
  AgentWorld w(redundancy(RedundancyProtocol::sso, RedundancyMode::switchover));
  Qor::TraceCapture trace("VornMactAgent");
  const auto& sm = w.startAgent();
  EXPECT_FALSE(sm->agentStarted());
  EXPECT_FALSE(trace.contains("In redundancy standby mode"));

  w.redundancy->switchoverStageIs(kSlowCards, false);  // absent reads false: no change, no run
  // Another stage reruns the gate, as the trace shows, but cannot open it, because the decision
  // still reads the slow cards' stage.
  w.redundancy->switchoverStageIs("SomeOtherStage", true);
  EXPECT_TRUE(trace.contains("AgentSm::handleRedundancyMode stage: SomeOtherStage"));
  EXPECT_FALSE(sm->agentStarted());

  w.redundancy->switchoverStageIs(kSlowCards, true);
  EXPECT_TRUE(trace.contains("AgentSm::handleRedundancyMode stage: HwSyncWaitForSlowCards"));
  EXPECT_TRUE(sm->agentStarted());
  // Taking stages back after the start runs the gate again with a result of waiting, which must
  // neither stop the agent nor start it a second time.
  w.redundancy->switchoverStageIs("SomeOtherStage", false);
  w.redundancy->switchoverStageIs(kSlowCards, false);
  EXPECT_TRUE(sm->agentStarted());
  EXPECT_EQ(trace.count("AgentSm::doStartAgent"), 1u);
}

// The gate is still evaluated after the start, so the fatal branch applies to a running agent as
// well; only the start itself is skipped when it has been done.
TEST(AgentSmRedundancyGate, AnUnexpectedModeLaterStopsEvenAStartedAgent) {
  AgentWorld w(redundancy(RedundancyProtocol::sso, RedundancyMode::active));
  w.startAgent();
  EXPECT_EQ(stopText([&] { w.redundancy->modeIs(RedundancyMode::initializing); }), "Unexpected redundancy mode");
}

// Port map valid or not, SIMULATION_VMID unset, empty or set, agent started or waiting.
TEST(AgentSmPortMapCheck, ParitySetUpFollowsThePortMapOrTheSimulationFlagWhateverTheGate) {
  for (bool valid : {false, true}) {
    for (const char* vmid : {static_cast<const char*>(nullptr), "", "vm7"}) {
      for (bool waiting : {false, true}) {
        SCOPED_TRACE(std::string("valid ") + (valid ? "1" : "0") + " vmid " + (vmid ? vmid : "unset") + " waiting " +
                     (waiting ? "1" : "0"));
        WorldConfig c = redundancy(RedundancyProtocol::sso, waiting ? RedundancyMode::standby : RedundancyMode::active);
        c.portMapValid = valid;
        AgentWorld w(c);
        if (vmid != nullptr) w.env.set("SIMULATION_VMID", vmid);
        Qor::TraceCapture trace("VornMactAgent");
        const auto& sm = w.startAgent();
        // The presence of the variable decides and not its text. The redundancy state plays no
        // part, so a waiting agent also gets its parity set-up.
        const bool setUp = valid || vmid != nullptr;
        EXPECT_EQ(sm->agentStarted(), !waiting);
        EXPECT_EQ(trace.contains("Port Map not valid yet."), !setUp);
        ASSERT_EQ(static_cast<bool>(sm->mactInterruptData()), setUp);
        ASSERT_EQ(static_cast<bool>(sm->fapHandlerSm()), setUp);
        if (!setUp) continue;
        EXPECT_EQ(sm->mactInterruptData()->name(), "mactInterruptData");
        std::vector<U32> enabled;
        for (const auto& [id, on] : sm->mactInterruptData()->interrupt()) {
          if (on) enabled.push_back(id);
        }
        // An ordered comparison: it fails if an id is missing, if a further one is enabled, or if
        // the collection yields them in another order.
        EXPECT_EQ(enabled, (std::vector<U32>{10468, 31473, 31474, 31475}));
        EXPECT_EQ(sm->fapHandlerSm()->quietPeriod(), 900.0);
        EXPECT_EQ(sm->fapHandlerSm()->interruptStatus().get(), w.em->getEntity("hardware/vorn/interrupt/fap").get());
        // The handler must share the agent's interrupt data object; with a separate one, errors
        // recorded in the agent's data would not reach it.
        EXPECT_EQ(sm->fapHandlerSm()->interruptData(), sm->mactInterruptData());
      }
    }
  }
}

TEST(AgentSmPortMapCheck, AVersionChangeWithAValidMapSetsUpParityOnceAndResyncsEachTime) {
  WorldConfig c;
  c.portMapValid = false;
  AgentWorld w(c);
  Qor::TraceCapture trace("VornMactAgent");
  const auto& sm = w.startAgent();
  ASSERT_TRUE(sm->agentStarted());
  ASSERT_FALSE(sm->mactInterruptData());

  // Validity goes first because a version change on an invalid map stops the agent. The version
  // change is what triggers the check that the start had to leave undone.
  w.chipStatus->portMapValidIs(true);
  w.chipStatus->portMapVersionNumberIs(1);
  // References kept by value, so that after the second version change the comparison shows whether
  // the same objects are still in use or were replaced.
  const auto data = sm->mactInterruptData();
  const auto handler = sm->fapHandlerSm();
  ASSERT_TRUE(data);
  ASSERT_TRUE(handler);
  w.chipStatus->portMapVersionNumberIs(2);
  EXPECT_EQ(sm->mactInterruptData(), data);
  EXPECT_EQ(sm->fapHandlerSm(), handler);
  EXPECT_EQ(trace.count("AgentSm::handlePortMapVersion"), 2u);
  EXPECT_EQ(trace.count("resyncing static MACs in the shadow table before triggering a download again."), 2u);
}

TEST(AgentSmPortMapCheck, AVersionChangeResyncsTheStaticEntriesIntoTheShadowTable) {
  AgentWorld w;
  const Ovix::EthAddr mac(0, 0, 0, 0, 0, 1);
  auto config = Qor::makePtr<Bridging::Config>("config");
  config->fdbConfigIs(10)->configuredHostIs(Bridging::ConfiguredHost{mac, Ovix::IntfId("Ethernet1")});
  w.em->entityIs("bridging/config", config);
  const auto& sm = w.startAgent();
  // No system port yet: the static entry cannot be placed.
  EXPECT_EQ(sm->macShadowTable()->hasEntry(Bridging::HostKey{10, mac}), 0u);
  // The new system port makes the entry placeable, and the version change that follows triggers
  // the resync. The order matters: a resync before the port is known would leave the entry out
  // again.
  w.chipStatus->systemPhyPortIdIs(Ovix::IntfId("Ethernet1"), 7);
  w.chipStatus->portMapVersionNumberIs(1);
  EXPECT_NE(sm->macShadowTable()->hasEntry(Bridging::HostKey{10, mac}), 0u);
}

TEST(AgentSmPortMapCheck, NoResyncWhileTheRedundancyStateIsNotActive) {
  AgentWorld w(redundancy(RedundancyProtocol::sso, RedundancyMode::standby));
  Qor::TraceCapture trace("VornMactAgent");
  w.startAgent();
  w.chipStatus->portMapVersionNumberIs(1);
  // The resync function is entered but returns before doing its work, so the first trace appears
  // and the second does not.
  EXPECT_TRUE(trace.contains("AgentSm::resyncShadowTableWithFdbConfig"));
  EXPECT_FALSE(trace.contains("resyncing static MACs"));
}

// The simulation flag replaces a valid map only for the parity set-up at the start. A version
// change asserts validity itself, and the flag does not lift that.
TEST(AgentSmPortMapCheck, AVersionChangeWithoutAValidMapStopsEvenInSimulation) {
  for (bool simulation : {false, true}) {
    SCOPED_TRACE(simulation);
    WorldConfig c;
    c.portMapValid = false;
    AgentWorld w(c);
    if (simulation) w.env.set("SIMULATION_VMID", "1");
    w.startAgent();
    EXPECT_EQ(stopText([&] { w.chipStatus->portMapVersionNumberIs(1); }), "vornStatus()->portMapValid()");
  }
}

TEST(AgentSm, DestructionReleasesItsChildrenAndNoReactorRunsAfterwards) {
  AgentWorld w;
  w.startAgent();
  // These two references keep the objects alive past the deletion, so a count of 1 afterwards
  // means that only the test still holds them; a leftover cycle among the agent's children would
  // raise it.
  const Qor::Ptr<IxoTypes::MacTable> macTableIn = w.sm().macTableIn();
  const Qor::Ptr<Hardware::VornMact::MacShadowTable> shadow = w.sm().macShadowTable();
  w.agent->agentSmDel();
  EXPECT_EQ(macTableIn->references(), 1u);
  EXPECT_EQ(shadow->references(), 1u);
  // Capturing begins after the deletion, so output of the start and of the teardown cannot hide or
  // fake a reaction.
  Qor::TraceCapture trace("VornMactAgent");
  // Neither an unexpected mode, an invalid version change nor the armed timer reach it.
  w.redundancy->protocolIs(RedundancyProtocol::sso);
  w.redundancy->modeIs(RedundancyMode::initializing);
  w.chipStatus->portMapValidIs(false);
  w.chipStatus->portMapVersionNumberIs(5);
  // The redownload timer was armed by the start and has not run yet in this test. Running the
  // activities now would call into the deleted agent if its timer had not been cancelled.
  Qor::activityManager()->runUntilIdle();
  EXPECT_TRUE(trace.lines().empty());
}

}  // namespace
