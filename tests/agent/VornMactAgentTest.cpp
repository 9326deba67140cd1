/*
 * Takes the agent through its life: made by the factory, set up by doInit, given its state machine
 * when the mounts complete, and destroyed. AgentWorld supplies the state database with the chip,
 * redundancy and Zup status, and the mounts create the remaining entities once they are resolved,
 * so a test decides how far to go by how it runs the loop. Paths that stop the agent run inside
 * stopText, whose result is compared with the exact text of the check that stopped it. The
 * RingLogFile tests cover the key event log, which needs RINGLOG_DISABLE unset before doInit.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/qor/Trace.h"
#include "platform/ringlog/RingLog.h"
#include "tests/agent/AgentWorld.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/StopText.h"

namespace {

using AgentTest::AgentWorld;
using AgentTest::WorldConfig;
using TestSupport::stopText;
using Hardware::VornMact::AgentSmInputs;

// Runs doInit and resolves the group's mounts without completing it, so a test can break the
// state database before it calls doMountsComplete itself.
void mountWithoutCompletion(AgentWorld& w) {
  // doInit leaves the mount group pending and only a run of the loop completes it, so the loop is
  // not run here. The helper returns void because ASSERT_TRUE requires it; a failed assertion
  // leaves the helper, not the calling test.
  w.makeAgent()->doInit();
  for (const Lodex::Mount& m : w.em->mountGroups().front()->mounts()) ASSERT_TRUE(w.em->resolve(m)) << m;
}

// The factory only names the agent. The LAG mounter has to be there once doInit has run, and the
// state machine only after the mounts have completed.
TEST(VornMactAgent, FactoryLeavesTheOwnAttributesEmpty) {
  const auto agent = Hardware::VornMact::vornMactAgentFactory("VornMactAgent");
  EXPECT_EQ(agent->name(), "VornMactAgent");
  EXPECT_FALSE(agent->lagMounter());
  EXPECT_FALSE(agent->agentSm());
  EXPECT_FALSE(agent->interruptData());
  EXPECT_FALSE(agent->bfdAllPeerStatusDir());
  EXPECT_FALSE(agent->bfdAllPeerStatus());
}

// The status check must come first in doMountsComplete: after the stop, the LAG mounter still
// reports its mounts as incomplete and no state machine exists.
TEST(VornMactAgent, MountFailureStopsBeforeTheLagMounterHearsOfIt) {
  AgentWorld w;
  mountWithoutCompletion(w);
  EXPECT_EQ(stopText([&] { w.agent->doMountsComplete(Lodex::mountFailure_, w.em); }),
            "mountStatus == Lodex::mountSuccess_");
  EXPECT_FALSE(w.agent->lagMounter()->mountsComplete());
  EXPECT_FALSE(w.agent->agentSm());
}

// The database already holds a Mlag::HostTable where the agent mounts a Mlag::Status. The mismatch
// shows when the loop resolves the group, not in doInit, so only the loop runs inside stopText.
TEST(VornMactAgent, AMountOfAnotherTypeFailsTheGroupAndStopsTheAgent) {
  AgentWorld w;
  w.em->entityIs("mlag/status", Qor::makePtr<Mlag::HostTable>("status"));
  w.makeAgent()->doInit();
  EXPECT_EQ(stopText([] { Qor::activityManager()->runUntilIdle(); }), "mountStatus == Lodex::mountSuccess_");
  // One bad mount fails the whole group, but failedPaths names just the path that caused it.
  EXPECT_EQ(w.em->mountGroups().front()->failedPaths(), std::vector<Qor::String8>{"mlag/status"});
}

// These entities are looked up again at completion, so a successful mount status alone does not
// get the agent past a missing or mistyped one.
TEST(VornMactAgent, EachMissingOrMistypedVxlanEntityStopsWithItsLookupText) {
  struct Case {
    const char* path;
    const char* text;
  };
  // The texts are matched character by character, spaces included: the last row has spaces inside
  // the angle brackets and the others have none. Rewording a lookup in the agent means changing
  // its row here.
  const Case cases[] = {
      {"vxlan/config", "em->getEntity<Vxlan::VxlanConfigDir>( \"vxlan/config\" )"},
      {"interface/status/eth/vxlan", "em->getEntity<Vxlan::VtiStatusDir>( \"interface/status/eth/vxlan\" )"},
      {"vxlan/hardware/status", "em->getEntity<Vxlan::VxlanHwStatusDir>( \"vxlan/hardware/status\" )"},
      {"vxlan/status", "em->getEntity<Vxlan::VxlanStatusDir>( \"vxlan/status\" )"},
      {"hardware/ixo/tunnel/config", "em->getEntity<Ixo::IxoTunnelConfigDir>( \"hardware/ixo/tunnel/config\" )"},
      {"hardware/ixo/tunnel/status", "em->getEntity<Ixo::IxoTunnelStatusDir>( \"hardware/ixo/tunnel/status\" )"},
      {"hardware/vorn/tunnel/vxlan/vni/config",
       "em->getEntity<Hardware::Vorn::VlanToVniMapConfig>( \"hardware/vorn/tunnel/vxlan/vni/config\" )"},
      {"hardware/vorn/tunnel/vxlan/vni/status",
       "em->getEntity<Hardware::Vorn::VlanToVniMapStatus>( \"hardware/vorn/tunnel/vxlan/vni/status\" )"},
      {"vxlan/input/macaddr/IpRib", "em->getEntity< Bridging::RemoteMacTable >( \"vxlan/input/macaddr/IpRib\" )"},
  };
  // Nine rows, each once absent and once of another type, give 18 runs. Each run needs its own
  // world, because the previous one was left with a broken database and a stopped agent.
  for (const Case& c : cases) {
    for (bool absent : {true, false}) {
      SCOPED_TRACE(std::string(c.path) + (absent ? " absent" : " of another type"));
      AgentWorld w;
      mountWithoutCompletion(w);
      // Replaces the entity that the mount has just resolved. The cast to
      // Qor::Ptr<Qor::PtrInterface> gives the two branches of the conditional a common type, and
      // Qor::Dir is none of the types looked up.
      w.em->entityIs(c.path, absent ? nullptr : Qor::Ptr<Qor::PtrInterface>(Qor::makePtr<Qor::Dir>("other")));
      EXPECT_EQ(stopText([&] { w.agent->doMountsComplete(Lodex::mountSuccess_, w.em); }), c.text);
      // The LAG mounter heard of the completion first; no agent state machine was made.
      EXPECT_TRUE(w.agent->lagMounter()->mountsComplete());
      EXPECT_FALSE(w.agent->agentSm());
    }
  }
}

// Cell 9 is used because the world's default is cell 1: an input taken from a fixed cell/1 path
// would not match here.
TEST(VornMactAgent, MountCompletionHandsEveryInputFromItsPath) {
  AgentWorld w(WorldConfig{.cellPath = "cell/9", .cellId = 9});
  const auto& sm = w.startAgent();
  ASSERT_TRUE(sm);
  const AgentSmInputs& in = sm->inputs();
  struct Input {
    const char* name;
    const Qor::PtrInterface* held;
    const char* path;
  };
  // Holding the inputs as Qor::PtrInterface pointers lets entities of unrelated types share one
  // table. A new input that comes from a path needs a row here, since nothing else would notice
  // that it is missing.
  const Input inputs[] = {
      {"bridgingConfig", in.bridgingConfig.get(), "bridging/config"},
      {"bridgingStatus", in.bridgingStatus.get(), "bridging/status"},
      {"flushRequestDir", in.flushRequestDir.get(), "bridging/flush"},
      {"ethPhyIntfConfigDir", in.ethPhyIntfConfigDir.get(), "interface/config/eth/phy/all"},
      {"ethPhyIntfStatusDir", in.ethPhyIntfStatusDir.get(), "interface/status/eth/phy/all"},
      {"ethLagIntfStatusDir", in.ethLagIntfStatusDir.get(), "interface/status/eth/lag"},
      {"ethIntfStatusDir", in.ethIntfStatusDir.get(), "interface/status/eth/intf"},
      {"vlanIntfStatusDir", in.vlanIntfStatusDir.get(), "interface/status/eth/vlan"},
      {"bfdAllPeerStatusDir", in.bfdAllPeerStatusDir.get(), "bfd/status/peer"},
      {"mlagHostTable", in.mlagHostTable.get(), "mlag/hostTable"},
      {"mlagStatus", in.mlagStatus.get(), "mlag/status"},
      {"vornCliConfig", in.vornCliConfig.get(), "hardware/vorn/system/config/cli"},
      {"vornStatus", in.vornStatus.get(), "hardware/vorn/system/status/vorn"},
      {"routingInfo", in.routingInfo.get(), "routing/routingInfo/status"},
      {"routing6Info", in.routing6Info.get(), "routing6/routingInfo/status"},
      {"ipStatus", in.ipStatus.get(), "ip/status"},
      {"ip6Status", in.ip6Status.get(), "ip6/status"},
      {"vrMacStatus", in.vrMacStatus.get(), "routing/fhrp/vrMacStatus"},
      {"allIntfStatusDir", in.allIntfStatusDir.get(), "interface/status/all"},
      {"vlanIntfConfigDir", in.vlanIntfConfigDir.get(), "interface/config/eth/vlan"},
      {"allIntfStatusLocalDir", in.allIntfStatusLocalDir.get(), "cell/9/interface/status/local"},
      {"hostFlushRequestDir", in.hostFlushRequestDir.get(), "hardware/vorn/mact/hostFlushRequest"},
      {"hostFlushReportDir", in.hostFlushReportDir.get(), "hardware/vorn/mact/hostFlushReport"},
      {"vxlanConfigDir", in.vxlanConfigDir.get(), "vxlan/config"},
      {"vtiStatusDir", in.vtiStatusDir.get(), "interface/status/eth/vxlan"},
      {"vxlanHwStatusDir", in.vxlanHwStatusDir.get(), "vxlan/hardware/status"},
      {"vxlanStatusDir", in.vxlanStatusDir.get(), "vxlan/status"},
      {"tunnelConfigDir", in.tunnelConfigDir.get(), "hardware/ixo/tunnel/config"},
      {"tunnelStatusDir", in.tunnelStatusDir.get(), "hardware/ixo/tunnel/status"},
      {"hwVniMapConfig", in.hwVniMapConfig.get(), "hardware/vorn/tunnel/vxlan/vni/config"},
      {"hwVniMapStatus", in.hwVniMapStatus.get(), "hardware/vorn/tunnel/vxlan/vni/status"},
      {"rmacLearningConfig", in.rmacLearningConfig.get(), "hardware/vorn/tunnel/vxlan/rmacLearningConfig"},
      {"rmacLearningVornAclStatus", in.rmacLearningVornAclStatus.get(),
       "hardware/vorn/tunnel/vxlan/rmacLearningVornAclStatus"},
      {"rmacLearningVornL3Status", in.rmacLearningVornL3Status.get(),
       "hardware/vorn/tunnel/vxlan/rmacLearningVornL3Status"},
      {"controllerStatusBaseDir", in.controllerStatusBaseDir.get(), "vxlancontroller/version2/vni"},
      {"routerMacDir", in.routerMacDir.get(), "hardware/vorn/routerMacDir"},
      {"coprocessorStatus", in.coprocessorStatus.get(), "cell/9/hardware/schanAccel/coprocessor/vornaccel"},
      {"cliRequestDir", in.cliRequestDir.get(), "cell/9/agent/commandRequest/config/VornMact"},
      {"cliRequestStatus", in.cliRequestStatus.get(), "cell/9/agent/commandRequest/status/VornMact"},
      {"fapInterruptStatus", in.fapInterruptStatus.get(), "hardware/vorn/interrupt/fap"},
      {"macLearningDir", in.macLearningDir.get(), "hardware/vorn/feature/config/maclearning"},
      {"kprStateBaseDir", in.kprStateBaseDir.get(), "vxlancontroller/version2/kprState"},
      {"kprStateClientView", in.kprStateClientView.get(), "vxlan/version2/kprStateClientView"},
      {"mlagVxlanStatus", in.mlagVxlanStatus.get(), "mlag/vxlan/status"},
      {"ssoStageAgentConfig", in.ssoStageAgentConfig.get(), "cell/9/stage/switchover/config/inputDir/MactAgent"},
      {"evpnMacTable", in.evpnMacTable.get(), "vxlan/input/macaddr/IpRib"},
      {"l2RibInputDir", in.l2RibInputDir.get(), "bridging/l2Rib/inputDir"},
      {"l2RibFloodSet", in.l2RibFloodSet.get(), "bridging/l2Rib/floodOutput"},
  };
  for (const Input& i : inputs) {
    SCOPED_TRACE(i.name);
    // Checked first because two null pointers compare equal: an input left empty whose path also
    // holds nothing would otherwise pass.
    ASSERT_NE(i.held, nullptr);
    // Compares identity, not content, so a separate entity of the right type does not count.
    EXPECT_EQ(i.held, w.em->getEntity(i.path).get());
  }
  // The remaining inputs do not come straight from a mounted path: the peer status is the agent's
  // own, and the others are the redundancy status, the entity manager and the activity manager's
  // clock.
  EXPECT_EQ(in.bfdAllPeerStatus, w.agent->bfdAllPeerStatus());
  EXPECT_EQ(w.agent->bfdAllPeerStatus()->name(), "ixo-allPeers");
  EXPECT_EQ(w.agent->bfdAllPeerStatusDir().get(), w.em->getEntity("bfd/status/peer").get());
  EXPECT_EQ(in.redundancyStatus, w.redundancy);
  EXPECT_EQ(in.em, w.em);
  EXPECT_EQ(in.redownloadClock, Qor::activityManager()->clock());
  EXPECT_EQ(sm->vornMactAgent(), w.agent.get());
  EXPECT_EQ(w.agent->lagMounter()->name(), "lagMounter");
  EXPECT_FALSE(w.agent->interruptData());
}

// Completion may be reported more than once, so agentSmIs compares the inputs and keeps the
// running machine when they are equal; a single differing input is enough to replace it.
TEST(VornMactAgent, AgentSmIsKeepsTheMachineForTheSameInputsAndReplacesItForAnother) {
  AgentWorld w;
  // A copy of the pointer, not a reference to the agent's: it keeps the first machine alive after
  // the replacement, so its state can still be checked at the end.
  const Qor::Ptr<Hardware::VornMact::AgentSm> first = w.startAgent();
  AgentSmInputs same = first->inputs();
  EXPECT_EQ(w.agent->agentSmIs(same), first);
  // A repeated completion looks the same entities up again.
  w.agent->doMountsComplete(Lodex::mountSuccess_, w.em);
  EXPECT_EQ(w.agent->agentSm(), first);

  AgentSmInputs other = same;
  other.mlagStatus = Qor::makePtr<Mlag::Status>("otherMlagStatus");
  const auto& replaced = w.agent->agentSmIs(other);
  EXPECT_NE(replaced, first);
  EXPECT_TRUE(replaced->hasNotificationActive());
  // The first machine still exists here, held by this test, so it was switched off by the
  // replacement and not by its destruction. Otherwise both machines would react to the same state.
  EXPECT_FALSE(first->hasNotificationActive());
}

// RingLog is reached through static functions and so outlives each world; a log left open by one
// test would carry over into the next.
class RingLogFile : public testing::Test {
 protected:
  void TearDown() override {
    // The path is fetched before close so that the removal does not depend on what close leaves of
    // it. It is empty when no file was opened.
    const std::string path = RingLog::path();
    RingLog::close();
    if (!path.empty()) std::remove(path.c_str());
  }
};

// With RINGLOGDIR the file is named by the agent alone; in the shared /tmp the process id is
// added, as in VornMactAgent-123.rl for process 123.
TEST_F(RingLogFile, NamedByTheLodexNameWithThePidUnlessRingLogDirIsSet) {
  const TestSupport::ScratchDir scratch;
  const std::string dir = scratch.path();
  struct Case {
    const char* name;
    bool ringLogDir;
    std::string expected;
  };
  // Without RINGLOGDIR (and TMPDIR) the file goes to /tmp.
  const Case cases[] = {
      {"RINGLOGDIR set", true, dir + "/VornMactAgent.rl"},
      {"RINGLOGDIR unset", false, "/tmp/VornMactAgent-" + std::to_string(::getpid()) + ".rl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgentWorld w;
    // AgentWorld's constructor sets RINGLOG_DISABLE, so it is unset after the world is made and
    // before doInit reads it. TMPDIR is not among the variables the world clears, so the test
    // clears it itself.
    w.env.unset("RINGLOG_DISABLE");
    w.env.unset("TMPDIR");
    if (c.ringLogDir) w.env.set("RINGLOGDIR", dir);
    w.makeAgent()->doInit();
    EXPECT_EQ(RingLog::path(), c.expected);
    // Closed and removed within the loop so that the second case opens its own file instead of
    // finding the first one still open.
    RingLog::close();
    std::remove(c.expected.c_str());
  }
}

// The presence of the variable decides, not its value: an empty string must not be treated as
// unset.
TEST_F(RingLogFile, DisabledByAnyValueIncludingTheEmptyString) {
  for (const char* value : {"", "1"}) {
    SCOPED_TRACE(value);
    AgentWorld w;
    w.env.set("RINGLOG_DISABLE", value);
    // The capture has to be in place before doInit, whose first trace line it looks for.
    Qor::TraceCapture trace("VornMactAgent", 0);
    w.makeAgent()->doInit();
    EXPECT_FALSE(RingLog::isOpen());
    // Tracing goes on without the file.
    EXPECT_TRUE(trace.contains("VornMactAgent::doInit"));
  }
}

TEST_F(RingLogFile, KeyEventsAfterTheFileOpensAreRecorded) {
  AgentWorld w;
  w.env.unset("RINGLOG_DISABLE");
  const TestSupport::ScratchDir scratch;
  w.env.set("RINGLOGDIR", scratch.path());
  w.startAgent();
  // The log is still open while it is read, so the events must reach the file without waiting for
  // a close.
  std::ifstream in(RingLog::path());
  std::stringstream text;
  text << in.rdbuf();
  // doInit's own line precedes the file, so only later key events are in it.
  EXPECT_EQ(text.str().find("VornMactAgent::doInit"), std::string::npos);
  // One event from the agent and one from its state machine show that both write to the same log.
  EXPECT_NE(text.str().find("VornMactAgent::doMountsComplete"), std::string::npos);
  EXPECT_NE(text.str().find("AgentSm::doStartAgent"), std::string::npos);
}

// The test's own pointer outlives the agent, which makes the state machine observable after the
// agent has gone.
TEST(VornMactAgent, DestructionSwitchesTheAgentSmOffAndReleasesIt) {
  AgentWorld w;
  const Qor::Ptr<Hardware::VornMact::AgentSm> sm = w.startAgent();
  w.em = nullptr;
  w.agent = nullptr;
  EXPECT_FALSE(sm->hasNotificationActive());
  // The one reference left is this test's. A higher count would mean that something besides the
  // agent still holds the machine and would keep it alive.
  EXPECT_EQ(sm->references(), 1u);
}

}  // namespace
