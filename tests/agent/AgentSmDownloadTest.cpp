// The first coprocessor download: what it makes, in which order, from which inputs, and what
// each later download does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/grove/GroveMount.h"
#include "platform/qor/ActivityManager.h"
#include "platform/state/L2Rib.h"
#include "tests/agent/AgentSwitchWorld.h"
#include "tests/support/StopText.h"

namespace {

using AgentTest::AgentSwitchWorld;
using Hardware::VornMact::AgentSm;
using Input = AgentSm::CreationInput;

// Reduces an entity to its address with a zero value, so pointers of unrelated types fit in one
// list and compare by identity, not by content. A null pointer gives the same Input as kEmpty.
template <class T>
Input id(const Qor::Ptr<T>& p) {
  return {static_cast<const void*>(p.get()), 0};
}
// Takes plain addresses, such as members the agent hands out by reference (&sm.mactInfo()) or the
// agent itself (&sm). A Qor::Ptr argument picks the template above, because that needs no
// conversion.
Input id(const void* p) { return {p, 0}; }
// A plain number travels with a null pointer, so it can't equal the id() of a live entity;
// value(0), however, would equal kEmpty.
Input value(U64 v) { return {nullptr, v}; }
constexpr Input kEmpty{nullptr, 0};

// Many inputs share a type, so a swapped pair would compile: every row's inputs are compared
// one by one with the entities the agent holds.
TEST(AgentSmDownload, MakesEveryChildInCreationOrderFromItsOwnInputs) {
  AgentSwitchWorld w;
  AgentSm& sm = w.start();
  // Stops here if no download ran, because the rows below dereference children such as
  // macFlushSm() and cliPollHelper() that the download makes.
  ASSERT_TRUE(sm.everDownloaded());
  const auto& in = sm.inputs();
  const Input clock = id(Qor::activityManager()->clock());
  // Looked up by its path rather than through an agent accessor. The check that follows matters
  // because a failed lookup would equal kEmpty, and the row would then accept a missing input.
  const Input fsf = id(in.em->getEntity<FastServerFailover::Status>("fastserverfailover/status"));
  ASSERT_NE(fsf, kEmpty);
  struct Row {
    std::string attribute;
    std::vector<Input> inputs;
  };
  // One row per child, in creation order, with its inputs in argument order. The accessors are
  // read after the download, so a row also fails if the agent later replaced an entity that it had
  // passed to a child. kEmpty marks an input that must be null: the 2nd and 10th of macAddrSm, and
  // the 10th of cliPollHelper, where macAddrPollHelper gets the poller's flush table.
  const std::vector<Row> expected{
      {"macAddrSmHelper",
       {id(sm.pendingLearnedRemoteMacTable()), id(sm.vornStatus()), id(in.bridgingStatus), id(sm.macShadowTable()),
        id(sm.missingInFdbStatus()), id(sm.missingInShadowTable()), id(sm.macAging()), id(sm.macHostTable()),
        id(sm.macFlushTable()), id(sm.cmdRingConfig()), id(&sm.mactInfo()), id(sm.lagDestIdMapping()),
        id(sm.macTableIn()), id(in.macLearningDir)}},
      {"swTunnelGroupIdManager", {id(sm.acsd())}},
      {"vxlanHelper",
       {id(sm.acsd()), id(sm.macTableIn()), id(in.bridgingConfig), id(in.vxlanConfigDir), id(in.vtiStatusDir),
        id(in.vxlanHwStatusDir), id(in.vxlanStatusDir), id(in.tunnelConfigDir), id(in.tunnelStatusDir),
        id(in.hwVniMapConfig), id(in.hwVniMapStatus), id(sm.remoteMacInfoDir()), id(in.evpnMacTable),
        id(sm.l2RibOutput()), id(sm.mlagHostTableAfterCodef()), id(in.rmacLearningConfig),
        id(in.rmacLearningVornAclStatus), id(in.rmacLearningVornL3Status), id(in.controllerStatusBaseDir),
        id(in.kprStateBaseDir), id(in.kprStateClientView), id(in.mlagStatus), id(in.mlagVxlanStatus),
        id(in.l2RibFloodSet), id(sm.swTunnelGroupIdManager())}},
      {"macAddrSm",
       {id(sm.acsd()), kEmpty, id(sm.macTableIn()), id(sm.routerMacTable()), id(in.bridgingStatus),
        id(in.flushRequestDir), id(in.bridgingConfig), id(in.ethPhyIntfConfigDir), id(in.ethPhyIntfStatusDir), kEmpty,
        id(sm.mlagHostTableAfterCodef()), id(in.mlagStatus), id(sm.macAddrSmHelper()), fsf, id(in.vxlanConfigDir),
        id(sm.remoteMacInfoDir()), id(in.evpnMacTable), id(sm.localDynamicHostTable()), id(sm.l2RibOutput()),
        id(sm.swTunnelGroupIdManager()), id(in.hostFlushRequestDir), id(in.hostFlushReportDir)}},
      {"routerMacProgrammingSm", {id(sm.routerMacTable()), id(sm.macAddrSmHelper()), id(sm.vornStatus())}},
      {"unionRouterMacDir", {}},
      {"routerMacDirSm", {id(in.routerMacDir), id(sm.unionRouterMacDir())}},
      {"routerMacSm",
       {id(sm.attachedCoprocessor()), id(in.bridgingConfig), id(sm.unionRouterMacDir()), id(sm.routerMacTable()),
        id(sm.routerMacProgrammingSm()), id(in.routingInfo), id(in.routing6Info)}},
      {"macAgingSm",
       {clock, id(sm.macAgingCmdRingConfig()), id(sm.macAgingCmdRingStatus()), id(sm.macAging()),
        id(sm.agingRequest()), id(sm.vornStatus()), id(sm.pollerStatus())}},
      {"mactPollerSmData",
       {id(in.mlagStatus), id(sm.routerMacTable()), id(in.mlagHostTable),
        id(sm.remoteMacInfoDir()->receivedHostTable())}},
      {"macAddrPollHelper",
       {id(&sm.mactInfo()), id(sm.pollerCmdRingConfig()), id(sm.pollerCmdRingStatus()), id(sm.vornStatus()),
        id(sm.lagDestIdMapping()), id(in.bridgingConfig), id(in.routingInfo), id(in.routing6Info),
        id(sm.mactPollerSmData()), id(sm.pollerMacFlushTable()), id(sm.pollerStatus())}},
      {"flushTableOut", {}},
      {"macFlushSm",
       {clock, id(sm.flushCmdRingConfig()), id(sm.flushCmdRingStatus()), value(sm.maxBatchSize()),
        id(sm.attachedCoprocessor()), id(sm.macFlushTable()), id(&sm.mactInfo()), id(sm.macFlushSm()->flushTableOut()),
        id(sm.vornStatus()), id(sm.olpProcessorStatus()), id(sm.mmuAccessFluDbStatus()), id(sm.pollerStatus())}},
      {"macOlpProcessorSm",
       {clock, id(sm.eventFifoCmdRingConfig()), id(sm.eventFifoCmdRingStatus()), value(sm.maxBatchSize()),
        id(sm.olpProcessorStatus()), id(sm.macFlushTable()), id(sm.vornStatus()), id(sm.attachedCoprocessor())}},
      {"macAddrPollerSm",
       {id(&sm), clock, id(sm.pollerCmdRingStatus()), id(sm.attachedCoprocessor()), id(sm.macTableIn()),
        id(in.vornCliConfig), id(sm.vornStatus()), id(sm.lagDestIdMapping()), id(in.bridgingConfig),
        id(in.bridgingStatus), id(sm.routerMacTable()), id(in.mlagHostTable), id(in.mlagStatus),
        id(sm.macAddrSmHelper()), id(sm.macAddrPollHelper()), id(sm.pollerMacFlushTable()), id(in.em),
        id(sm.macFlushTable()), id(sm.vxlanHelper()), id(sm.macShadowTable()), id(sm.pendingLearnedRemoteMacTable()),
        id(sm.olpProcessorStatus()), id(sm.redundancyStatus()), id(in.ssoStageAgentConfig), id(sm.acsd()),
        id(sm.pollerStatus()), id(sm.l2RibOutput())}},
      {"macAddrSchanSm",
       {clock, id(sm.cmdRingConfig()), id(sm.cmdRingStatus()), value(sm.maxBatchSize()), id(sm.macHostTable()),
        id(sm.attachedCoprocessor()), id(sm.vornStatus()), id(sm.pendingLearnedRemoteMacTable())}},
      {"mmuAccessFluDbSm",
       {clock, id(sm.mmuFluDbCmdRingConfig()), id(sm.mmuFluDbCmdRingStatus()), value(sm.maxBatchSize()),
        id(sm.attachedCoprocessor()), id(sm.vornStatus()), id(sm.mmuAccessFluDbStatus())}},
      {"cliResponse", {}},
      {"cliPollerStatus", {}},
      {"cliPollHelper",
       {id(&sm.cliVornMactInfo()), id(sm.cliCmdRingConfig()), id(sm.cliCmdRingStatus()), id(sm.vornStatus()),
        id(sm.lagDestIdMapping()), id(in.bridgingConfig), id(in.routingInfo), id(in.routing6Info),
        id(sm.mactPollerSmData()), kEmpty, id(sm.cliPollHelper()->pollerStatus())}},
      {"agentCommandSm",
       {id(in.cliRequestDir), id(in.cliRequestStatus), id(sm.cliResponse()), id(sm.cliCmdRingConfig()),
        id(sm.cliCmdRingStatus()), id(sm.vornStatus()), id(in.bridgingStatus), id(sm.cliPollHelper()),
        id(in.vornCliConfig)}},
      {"cmdRingSm",
       {id(sm.cmdRingSm()->configStatus()), id(sm.downloadedCoprocessor()), id(sm.attachedCoprocessor()),
        id(sm.cmdRing()), clock, clock, value(5)}},
      {"macParityHandlerSm",
       {id(sm.cmdRingConfig()), id(sm.cmdRingStatus()), value(sm.maxBatchSize()), id(sm.mactInterruptData()),
        id(sm.attachedCoprocessor()), id(sm.pollerStatus()), id(sm.agingRequest()), id(sm.macShadowTable()),
        id(sm.vornStatus()), id(sm.redundancyStatus()), id(&sm.mactInfo())}},
  };
  // Must end the test on a mismatch: the loop indexes the log with positions of the expected list,
  // and a shorter log would be read past its end.
  ASSERT_EQ(sm.creationLog().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Adds the row's attribute to each failure below, which would otherwise show only an input
    // number.
    SCOPED_TRACE(expected[i].attribute);
    const AgentSm::CreationRow& row = sm.creationLog()[i];
    // A wrong name is reported but doesn't end the test, so one misplaced child shows up together
    // with the rows it shifted.
    EXPECT_EQ(row.attribute, expected[i].attribute);
    // Ends the test on a mismatch, since the inner loop uses one index for both lists.
    ASSERT_EQ(row.inputs.size(), expected[i].inputs.size());
    for (std::size_t k = 0; k < row.inputs.size(); ++k) {
      // Inputs are counted from 1 in the message: k = 4 in the macFlushSm row is reported as input
      // 5, the attached coprocessor.
      EXPECT_TRUE(row.inputs[k] == expected[i].inputs[k]) << "input " << k + 1;
    }
  }
  // The diagnostic poll helper has a poller status of its own.
  EXPECT_NE(sm.cliPollHelper()->pollerStatus(), sm.pollerStatus());
  // With the test helper variable not set by this test, the ordinary helper is expected; the test
  // helper reports another fwkType.
  EXPECT_STREQ(sm.macAddrSmHelper()->fwkType(), "Hardware::VornMact::VornMacAddrSmHelper");
  EXPECT_EQ(sm.unionRouterMacDir()->name(), "urmd");
  EXPECT_EQ(sm.cmdRingSm()->name(), "cmdRingSm");
}

// Checks the pair list by position, then the lookup from a config to its status, and last the
// localDynamic source entry with the two tables it goes with.
TEST(AgentSmDownload, RegistersTheSevenRingPairsInOrderAndPublishesTheLocalDynamicSource) {
  AgentSwitchWorld w;
  // Set before start() because the source entry is made during the start; its host table length is
  // expected to equal this number.
  w.chipStatus->maxRemoteMacsIs(4096);
  AgentSm& sm = w.start();
  const auto& pairs = sm.cmdRingSm()->configStatus();
  // The expected registration order, with the main ring first and the aging ring last. Adding a
  // ring pair to the agent means adding it here at the same position.
  const std::vector<Qor::Ptr<SchanAccel::CmdRingConfig>> order{
      sm.cmdRingConfig(),      sm.eventFifoCmdRingConfig(), sm.mmuFluDbCmdRingConfig(), sm.flushCmdRingConfig(),
      sm.pollerCmdRingConfig(), sm.cliCmdRingConfig(),      sm.macAgingCmdRingConfig()};
  ASSERT_EQ(pairs->pairs().size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(pairs->pairs()[i].config, order[i]) << "pair " << i + 1;
  // Looks up the status by config for the last and the first pair, so a status stored with a
  // neighbouring pair's config would show.
  EXPECT_EQ(pairs->status(sm.macAgingCmdRingConfig()), sm.macAgingCmdRingStatus());
  EXPECT_EQ(pairs->status(sm.cmdRingConfig()), sm.cmdRingStatus());

  const auto& sde = sm.localDynamicSde();
  ASSERT_TRUE(sde);
  // The directory must hold the very object the agent keeps, not an equal copy.
  EXPECT_EQ(sm.inputs().l2RibInputDir->entityRef("localDynamic"), sde);
  EXPECT_EQ(sde->hostTableGrovePath(), "bridging/l2Rib/localDynamic/hostInput");
  EXPECT_EQ(sde->hostTableLen(), 4096u);
  EXPECT_EQ(sde->source(), L2Rib::Source::localDynamic);
  // Pins the number behind the enumerator as well as its name, so renumbering the enum fails here.
  EXPECT_EQ(static_cast<unsigned>(sde->source()), 8u);
  EXPECT_TRUE(sde->initialized());
  // The table must be found at the mount path derived from the same string the source entry
  // carries; otherwise the entry would point readers at another table.
  EXPECT_EQ(w.em->getEntity(QorGrove::tablePath("bridging/l2Rib/localDynamic/hostInput")).get(),
            sm.localDynamicHostTable().get());
  // Compares bare addresses, which says nothing about the type; the fwkType check after it covers
  // that.
  EXPECT_EQ(w.em->getEntity(QorGrove::tablePath("bridging/l2Rib/hostOutput")).get(),
            static_cast<const void*>(sm.l2RibOutput().get()));
  EXPECT_STREQ(sm.l2RibOutput()->fwkType(), "L2Rib::HostOutput");
}

// Any value of the variable, the empty string included, selects the test helper.
TEST(AgentSmDownload, TheTestHelperVariableSetEvenEmptyMakesTheTestHelperAndItsOutput) {
  AgentSwitchWorld w;
  // Has to be in place before start(), since the helper is chosen during the first download.
  w.env.set("VORNMACT_TEST_HELPER_OUTPUT", "");
  AgentSm& sm = w.start();
  ASSERT_TRUE(sm.macAddrSmTestHelperOutput());
  EXPECT_STREQ(sm.macAddrSmHelper()->fwkType(), "Hardware::VornMact::VornMacAddrSmTestHelper");
  ASSERT_GE(sm.creationLog().size(), 2u);
  EXPECT_EQ(sm.creationLog()[0].attribute, "macAddrSmTestHelperOutput");
  // The output is made first, which moves the helper's row from index 0 to 1, and it is passed as
  // the helper's last input.
  EXPECT_EQ(sm.creationLog()[1].inputs.back(), id(sm.macAddrSmTestHelperOutput()));
}

// The first download with a verification asked for runs one; later downloads only wait for
// their rewrite.
TEST(AgentSmDownload, RequestsAVerificationWhenAskedAndLaterDownloadsOnlyCopyTheirEntry) {
  AgentSwitchWorld w;
  // Kept by value before the entries are deleted, so that the same coprocessor can be put back
  // later to set off the first download.
  const SchanAccel::Coprocessor cop = w.coprocessors->coprocessor("vornaccel0");
  w.coprocessors->coprocessorDelAll();
  AgentSm& sm = w.start();
  ASSERT_FALSE(sm.everDownloaded());
  // Requested while nothing is downloaded yet, so that the first download finds the request.
  sm.acsd()->verifyData()->requestVerifyIs(true);
  w.coprocessors->coprocessorIs("vornaccel0", cop);
  Qor::activityManager()->runUntilIdle();
  ASSERT_TRUE(sm.everDownloaded());
  EXPECT_EQ(sm.acsd()->verifyData()->verifyCount(), 1u);
  // Row count and helper are remembered as a baseline: a later download that made children again
  // would add rows or replace the helper.
  const std::size_t rows = sm.creationLog().size();
  const auto helper = sm.macAddrSmHelper();
  sm.downloadedCoprocessor()->coprocessorIs("other", SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(9))));
  // Read straight after the change, without running the activity manager, so the copy has to
  // happen within the call itself.
  EXPECT_EQ(sm.redownloadedCoprocessor()->coprocessor("other"), sm.downloadedCoprocessor()->coprocessor("other"));
  EXPECT_EQ(sm.creationLog().size(), rows);
  EXPECT_EQ(sm.macAddrSmHelper(), helper);
  EXPECT_EQ(sm.acsd()->verifyData()->verifyCount(), 1u);
}

// A source entry that is not of its type is named with its path instead of being used as null.
TEST(AgentSmDownload, InitL2RibStopsNamingThePathOfASourceEntryOfAnotherType) {
  AgentSwitchWorld w;
  // Without a coprocessor the agent starts with no first download, which leaves the call to
  // initL2Rib() to the test.
  w.coprocessors->coprocessorDelAll();
  AgentSm& sm = w.start();
  ASSERT_FALSE(sm.everDownloaded());
  // A plain directory under the expected name: the lookup finds an entry, but not one of the
  // source entry type.
  sm.inputs().l2RibInputDir->entityIs("localDynamic", Qor::makePtr<Qor::Dir>("localDynamic"));
  EXPECT_EQ(TestSupport::stopText([&] { sm.initL2Rib(); }),
            "AgentSm::initL2Rib: no L2Rib::SourceDirEntry at \"bridging/l2Rib/inputDir/localDynamic\"");
}

// Before a valid port map there is no interrupt data; the parity handler made by a first
// download then gets it once the port map check makes it.
TEST(AgentSmDownload, AParityHandlerMadeBeforeAValidPortMapGetsTheInterruptDataLater) {
  AgentSwitchWorld w;
  // Set before start(), so the first download builds the parity handler while there is no
  // interrupt data to pass to it.
  w.chipStatus->portMapValidIs(false);
  AgentSm& sm = w.start();
  ASSERT_TRUE(sm.macParityHandlerSm());
  ASSERT_FALSE(sm.mactInterruptData());
  w.chipStatus->portMapValidIs(true);
  // The version moves only after the map became valid, so a check run on the version change sees a
  // valid map.
  w.chipStatus->portMapVersionNumberIs(2);
  ASSERT_TRUE(sm.mactInterruptData());
  // The handler returns the notifier of its current reactor, so equality shows that it now watches
  // the agent's own object.
  EXPECT_EQ(sm.macParityHandlerSm()->mactInterruptData(), sm.mactInterruptData());
}

}  // namespace
