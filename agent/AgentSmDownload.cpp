// The first coprocessor download (AgentSm::handleDownloaded): the seven ring pairs go to a new
// ring state machine, the agent becomes the layer-2 RIB source "localDynamic", and every
// machine that programs, polls, ages and flushes the MAC table is made, in the order of
// createChildren. Every download, the first included, puts its coprocessor among those
// awaiting a rewrite from the shadow table.
#include <cstdlib>
#include <type_traits>

#include "agent/AgentSm.h"
#include "agent/AgentTrace.h"
#include "macaddr/VornMacAddrSmHelper.h"
#include "macaddr/VornMacAddrSmTestHelper.h"
#include "platform/grove/GroveMount.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/state/FastServerFailover.h"
#include "platform/state/L2Rib.h"

namespace Hardware::VornMact {
namespace {

// Brings up the agent's coprocessor-dependent half once, on the first download that finds a
// coprocessor present. handleDownloaded runs three steps in a fixed order: the ring pairs are
// collected, the layer-2 RIB tables are mounted, and then the children that take both as inputs
// are built. createRow logs each child's inputs before building it and storing it in its slot, so
// a row can use whatever the rows above it stored. Later downloads skip all of this and only copy
// their entry into redownloadedCoprocessor_, which the re-download timer works through.
constexpr const char* kLocalDynamicHostInputPath = "bridging/l2Rib/localDynamic/hostInput";
constexpr const char* kHostOutputPath = "bridging/l2Rib/hostOutput";
constexpr const char* kLocalDynamicSourceName = "localDynamic";
// A fixed size for the output table, unlike the input table, which is sized from the chip status
// in initL2Rib.
constexpr U32 kHostOutputEntries = 16384;
// Must stay equal to the literal 5 that startShadowMachines passes as the last argument of the
// download machine.
constexpr U32 kCmdRingAccelIndex = 5;

// The ring pairs, in the order the ring state machine registers them.
struct RingPairRow {
  // Accessors are stored instead of the entities, so the table can be constexpr; the entities are
  // fetched from the agent when registerRingPairs walks the rows.
  const Qor::Ptr<SchanAccel::CmdRingConfig>& (AgentSm::*config)() const;
  const Qor::Ptr<SchanAccel::CmdRingStatus>& (AgentSm::*status)() const;
};
// The config and status in a row must belong to the same ring, because registerRingPairs ties them
// together without any further check. The ring of the download machine is not listed; that machine
// gets its own pairs in startShadowMachines.
constexpr RingPairRow kRingPairs[] = {
    {&AgentSm::cmdRingConfig, &AgentSm::cmdRingStatus},
    {&AgentSm::eventFifoCmdRingConfig, &AgentSm::eventFifoCmdRingStatus},
    {&AgentSm::mmuFluDbCmdRingConfig, &AgentSm::mmuFluDbCmdRingStatus},
    {&AgentSm::flushCmdRingConfig, &AgentSm::flushCmdRingStatus},
    {&AgentSm::pollerCmdRingConfig, &AgentSm::pollerCmdRingStatus},
    {&AgentSm::cliCmdRingConfig, &AgentSm::cliCmdRingStatus},
    {&AgentSm::macAgingCmdRingConfig, &AgentSm::macAgingCmdRingStatus},
};

template <class T>
struct IsPtr : std::false_type {};
// Matches Ptr<const T> as well, since T is then deduced as a const type.
template <class T>
struct IsPtr<Qor::Ptr<T>> : std::true_type {};

// Reduces an input to a pointer or a number for the creation log, without keeping a reference to
// it. For example, maxBatchSize_ of 22 becomes {nullptr, 22}, and a reference becomes {address of
// its entity, 0}.
template <class A>
AgentSm::CreationInput identityOf(const A& input) {
  // The entity's address is taken, not that of the Ptr, so two references to one entity log the
  // same identity. An empty reference logs as {nullptr, 0}.
  if constexpr (IsPtr<A>::value) {
    return {static_cast<const void*>(input.get()), 0};
  } else if constexpr (std::is_pointer_v<A>) {
    return {static_cast<const void*>(input), 0};
  } else if constexpr (std::is_integral_v<A>) {
    return {nullptr, static_cast<U64>(input)};
  } else {
    // Values such as mactInfo_ land here and are known by the address of the object passed, so a
    // later change of their content does not show in the log.
    return {static_cast<const void*>(&input), 0};
  }
}

// Constructs T from the inputs with notification on.
template <class T>
struct Make {
  template <class... A>
  Qor::Ptr<T> operator()(const A&... inputs) const {
    // The inputs arrive as const references, so constructing a child cannot move from the agent's
    // slots, which later rows still need.
    Qor::Ptr<T> child = Qor::makePtr<T>(inputs...);
    child->hasNotificationActiveIs(true);
    return child;
  }
};

// The same for a child that takes its name first.
template <class T>
struct MakeNamed {
  const char* name;
  template <class... A>
  Qor::Ptr<T> operator()(const A&... inputs) const {
    // The name is not part of the logged inputs, since it lives in the functor and is added only
    // here.
    Qor::Ptr<T> child = Qor::makePtr<T>(Qor::Name(name), inputs...);
    child->hasNotificationActiveIs(true);
    return child;
  }
};

// The agent's inputs hold the entity manager read-only; the shared-memory tables that
// initL2Rib and the poller mount are made in it.
Qor::Ptr<Lodex::EntityManager> writable(const Qor::Ptr<const Lodex::EntityManager>& em) {
  // Drops const for the caller's reference alone; the one held in the inputs stays read-only.
  return Qor::Ptr<Lodex::EntityManager>(const_cast<Lodex::EntityManager*>(em.get()));
}

// What initL2Rib mounts or looks up must be there: a missing one would be used as null.
template <class T>
Qor::Ptr<T> required(Qor::Ptr<T> entity, const char* what, const char* path) {
  // The type name and path go into the message so that a failed mount can be told from a failed
  // lookup in the input directory.
  Qor::assertThat(static_cast<bool>(entity), agentText("AgentSm::initL2Rib: no ", what, " at \"", path, "\""));
  return entity;
}

}  // namespace

// Takes the inputs once and uses them for both the log row and the construction, so the two cannot
// drift apart. Add a child through this function, at a place below everything it takes as input.
template <class Slot, class MakeFn, class... A>
void AgentSm::createRow(const char* attribute, Slot& slot, MakeFn&& make, const A&... inputs) {
  // Logged before the call, so the row is already there if the construction stops the agent.
  creationLog_.push_back(CreationRow{attribute, {identityOf(inputs)...}});
  // The slot is filled only when the constructor has returned. A child that receives the agent
  // itself, as macAddrPollerSm does, still finds its own slot unset while it is being constructed.
  slot = make(inputs...);
}

void AgentSm::handleDownloaded(const Qor::String8& cop) {
  agentKeyEvent(0, agentText("AgentSm::", "handleDownloaded", " cop: ", cop, " everDownloaded=", everDownloaded_));
  // The children are made once and keep their state across downloads; a repeat only has to queue
  // its coprocessor for a rewrite.
  if (everDownloaded_) {
    copyDownloadedEntry(cop);
    return;
  }
  // Returning here leaves everDownloaded_ false, so the next notification tries the full bring-up
  // again.
  if (downloadedCoprocessor_->coprocessor().empty()) {
    agentKeyEvent(2, agentText("AgentSm::", "handleDownloaded", " downloadedCoprocessor is empty."));
    return;
  }
  // The order matters: createChildren hands pairsForRingSm_, localDynamicHostTable_ and
  // l2RibOutput_ to constructors, so the two steps that fill them have to come first.
  registerRingPairs();
  initL2Rib();
  createChildren();
  // Set before the copy, because handleRedownloadedCoprocessor asserts this flag once it finds an
  // entry waiting. The children must exist by then too: without macParityHandlerSm_ it deletes the
  // entry of a coprocessor that is not attached.
  everDownloaded_ = true;
  copyDownloadedEntry(cop);
  const Qor::Ptr<Ixo::VerifyData>& verifyData = acsd_->verifyData();
  // Reached on the bring-up path alone, since a later download has returned above. Both the entity
  // and a pending request are needed.
  if (verifyData && verifyData->requestVerify()) verifyData->doRequestVerify();
}

void AgentSm::handleFdbStatusWritable() {
  agentKeyEvent(1, "AgentSm::handleFdbStatusWritable");
  // Until the first download has built macAddrSm_ there is no machine to tell, and the event is
  // just logged.
  if (macAddrSm_) macAddrSm_->bridgingStatusWriterIs(true);
}

void AgentSm::copyDownloadedEntry(const Qor::String8& cop) {
  // An entry equal to a default-constructed Coprocessor counts as not available in
  // handleRedownloadedCoprocessor and arms no timer.
  redownloadedCoprocessor_->coprocessorIs(cop, downloadedCoprocessor_->coprocessor(cop));
}

void AgentSm::registerRingPairs() {
  // Held in the agent only until createChildren has passed it to cmdRingSm.
  pairsForRingSm_ = SchanAccel::cmdRingConfigStatusPairsFactory("dummy");
  for (const RingPairRow& row : kRingPairs) {
    const Qor::Ptr<SchanAccel::CmdRingConfig>& config = (this->*row.config)();
    // The enqueue fixes the ring's place in the order; the status is then stored with its config
    // as the key.
    pairsForRingSm_->configEnq(config);
    pairsForRingSm_->statusIs(config, (this->*row.status)());
  }
}

void AgentSm::initL2Rib() {
  QTRACE(agentTrace(), 1, "AgentSm::initL2Rib");
  // Read once and used for both the mounted table's size and the length announced in the source
  // entry, so the two agree.
  const U32 maxRemoteMacs = vornStatus()->maxRemoteMacs();
  QorGrove::Mount mount(writable(inputs_.em), Grove::WriterId{"VornMactAgent", 0});

  QorGrove::MountDescription hostInput;
  hostInput.collectionSizeIs("host", maxRemoteMacs);
  mount.doMount(kLocalDynamicHostInputPath, L2Rib::HostInput::kTypeName, hostInput);
  localDynamicHostTable_ = required(mount.getEntity<L2Rib::HostInput>(kLocalDynamicHostInputPath),
                                    L2Rib::HostInput::kTypeName, kLocalDynamicHostInputPath);

  const Qor::Ptr<Qor::Dir>& inputDir = inputs_.l2RibInputDir;
  // Checked before the directory is used on the next line. This input is not needed until the
  // first download, so a missing one stops the agent here and not at start.
  Qor::assertThat(static_cast<bool>(inputDir), "AgentSm::initL2Rib: no Qor::Dir at \"bridging/l2Rib/inputDir\"");
  inputDir->newEntity(kLocalDynamicSourceName, L2Rib::SourceDirEntry::kTypeName);
  localDynamicSde_ = required(inputDir->entity<L2Rib::SourceDirEntry>(kLocalDynamicSourceName),
                              L2Rib::SourceDirEntry::kTypeName, "bridging/l2Rib/inputDir/localDynamic");
  localDynamicSde_->hostTableGrovePathIs(kLocalDynamicHostInputPath);
  localDynamicSde_->hostTableLenIs(maxRemoteMacs);
  localDynamicSde_->sourceIs(L2Rib::Source::localDynamic);
  // Set last, so that a reader waiting for this flag finds the path, length and source already in
  // place.
  localDynamicSde_->initializedIs(true);

  QorGrove::MountDescription hostOutput;
  hostOutput.collectionSizeIs("host", kHostOutputEntries);
  mount.doMount(kHostOutputPath, L2Rib::HostOutput::kTypeName, hostOutput);
  // Passed on to vxlanHelper, macAddrSm and macAddrPollerSm.
  l2RibOutput_ = required(mount.getEntity<L2Rib::HostOutput>(kHostOutputPath), L2Rib::HostOutput::kTypeName,
                          kHostOutputPath);
}

// The creation table: one row per child, in creation order, each with its inputs in the order
// its constructor takes them. Every constructor sees only the children made before it.
void AgentSm::createChildren() {
  const AgentSmInputs& in = inputs_;
  // The activity loop's clock, fetched anew for each machine.
  const auto clock = [] { return Qor::activityManager()->clock(); };
  // Only the variable's presence counts; even an empty value selects the test helper.
  if (std::getenv("VORNMACT_TEST_HELPER_OUTPUT") != nullptr) {
    agentKeyEvent(0, "Sending output to VornMacAddrSmTestHelperOutput");
    // Made first because the test helper takes it as its last input.
    createRow("macAddrSmTestHelperOutput", macAddrSmTestHelperOutput_, Make<VornMacAddrSmTestHelperOutput>{});
    createRow("macAddrSmHelper", macAddrSmHelper_, MakeNamed<VornMacAddrSmTestHelper>{"macAddrSmTestHelper"},
              pendingLearnedRemoteMacTable_, vornStatus(), in.bridgingStatus, macShadowTable_, missingInFdbStatus_,
              missingInShadowTable_, macAddrSmTestHelperOutput_);
  } else {
    // Fills the same slot as the test branch, so the rows below need not know which helper they
    // get.
    createRow("macAddrSmHelper", macAddrSmHelper_, MakeNamed<VornMacAddrSmHelper>{"macAddrSmHelper"},
              pendingLearnedRemoteMacTable_, vornStatus(), in.bridgingStatus, macShadowTable_, missingInFdbStatus_,
              missingInShadowTable_, macAging_, macHostTable_, macFlushTable_, cmdRingConfig_, mactInfo_,
              lagDestIdMapping_, macTableIn_, in.macLearningDir);
  }
  // Has to precede vxlanHelper and macAddrSm, which both take it.
  createRow("swTunnelGroupIdManager", swTunnelGroupIdManager_, Make<Ixo::SwTunnelGroupIdManager>{}, acsd_);
  createRow("vxlanHelper", vxlanHelper_, &vornMactVxlanHelperFactory, acsd_, macTableIn_, in.bridgingConfig,
            in.vxlanConfigDir, in.vtiStatusDir, in.vxlanHwStatusDir, in.vxlanStatusDir, in.tunnelConfigDir,
            in.tunnelStatusDir, in.hwVniMapConfig, in.hwVniMapStatus, remoteMacInfoDir_, in.evpnMacTable,
            l2RibOutput_, mlagHostTableAfterCodef_, in.rmacLearningConfig, in.rmacLearningVornAclStatus,
            in.rmacLearningVornL3Status, in.controllerStatusBaseDir, in.kprStateBaseDir, in.kprStateClientView,
            in.mlagStatus, in.mlagVxlanStatus, in.l2RibFloodSet, swTunnelGroupIdManager_);
  // An absent status, or one of another type, is passed on as an empty reference.
  const Qor::Ptr<const FastServerFailover::Status> fsfStatus =
      in.em->getEntity<FastServerFailover::Status>("fastserverfailover/status");
  // The two absent inputs are passed as typed empty references, so they log as null; a bare
  // nullptr would be logged by the address of the argument.
  createRow("macAddrSm", macAddrSm_, Make<VornMacAddrSm>{}, acsd_, Qor::Ptr<Ixo::IxoCommonMulticastData>(),
            macTableIn_, routerMacTable_, in.bridgingStatus, in.flushRequestDir, in.bridgingConfig,
            in.ethPhyIntfConfigDir, in.ethPhyIntfStatusDir, Qor::Ptr<Ixo::VlanHelper>(), mlagHostTableAfterCodef_,
            in.mlagStatus, macAddrSmHelper_, fsfStatus, in.vxlanConfigDir, remoteMacInfoDir_, in.evpnMacTable,
            localDynamicHostTable_, l2RibOutput_, swTunnelGroupIdManager_, in.hostFlushRequestDir,
            in.hostFlushReportDir);
  // doStartAgent derives this from the ring size: 3 slots give 3 * 88 / 240 = 1, while 2 slots
  // give 176 / 240 = 0. The batch-writing machines below depend on it being nonzero.
  Qor::assertThat(maxBatchSize_ != 0, "maxBatchSize()");
  // The helper goes in as a raw pointer, which holds no reference by itself, so do not count on
  // this row to keep it alive.
  createRow("routerMacProgrammingSm", routerMacProgrammingSm_, &vornMacRouterMacProgrammingSmFactory, routerMacTable_,
            macAddrSmHelper_.get(), vornStatus());
  // Shared by the next two machines, so it must exist before either.
  createRow("unionRouterMacDir", unionRouterMacDir_, MakeNamed<Hardware::Vorn::RouterMacDir>{"urmd"});
  createRow("routerMacDirSm", routerMacDirSm_, &vornMacRouterMacDirSmFactory, in.routerMacDir, unionRouterMacDir_);
  createRow("routerMacSm", routerMacSm_, &vornMacRouterMacSmFactory, attachedCoprocessor_, in.bridgingConfig,
            unionRouterMacDir_, routerMacTable_, routerMacProgrammingSm_.get(), in.routingInfo, in.routing6Info);
  createRow("macAgingSm", macAgingSm_, &VornMacAgingSm::VornMacAgingSmIs, clock(), macAgingCmdRingConfig_,
            macAgingCmdRingStatus_, macAging_, agingRequest_, vornStatus(), pollerStatus_);
  // Filled through setters instead of a constructor, so it cannot go through createRow;
  // notification and the log row are handled by hand. Both poll helpers take it, so it has to be
  // complete before the first of them.
  mactPollerSmData_ = Qor::makePtr<MactPollerSmData>();
  mactPollerSmData_->hasNotificationActiveIs(true);
  mactPollerSmData_->mlagStatusIs(in.mlagStatus);
  mactPollerSmData_->routerMacTableIs(routerMacTable_);
  mactPollerSmData_->mlagHostTableIs(in.mlagHostTable);
  mactPollerSmData_->receivedHostTableIs(remoteMacInfoDir_->receivedHostTable());
  // Keep these identities in step with the setters above, as nothing ties them together.
  creationLog_.push_back(CreationRow{"mactPollerSmData",
                                     {identityOf(in.mlagStatus), identityOf(routerMacTable_),
                                      identityOf(in.mlagHostTable), identityOf(remoteMacInfoDir_->receivedHostTable())}});
  createRow("macAddrPollHelper", macAddrPollHelper_, Make<VornMacAddrPollHelper>{}, mactInfo_, pollerCmdRingConfig_,
            pollerCmdRingStatus_, vornStatus(), lagDestIdMapping_, in.bridgingConfig, in.routingInfo, in.routing6Info,
            mactPollerSmData_, pollerMacFlushTable_, pollerStatus_);
  // The agent has no slot for this table; its own reference ends when this function returns.
  Qor::Ptr<MacFlushTable> flushTableOut;
  createRow("flushTableOut", flushTableOut, &MacFlushTable::MacFlushTableIs);
  createRow("macFlushSm", macFlushSm_, &VornMacFlushSm::VornMacFlushSmIs, clock(), flushCmdRingConfig_,
            flushCmdRingStatus_, maxBatchSize_, attachedCoprocessor_, macFlushTable_, mactInfo_, flushTableOut,
            vornStatus(), olpProcessorStatus_, mmuAccessFluDbStatus_, pollerStatus_);
  createRow("macOlpProcessorSm", macOlpProcessorSm_, &VornMacOlpProcessorSm::VornMacOlpProcessorSmIs, clock(),
            eventFifoCmdRingConfig_, eventFifoCmdRingStatus_, maxBatchSize_, olpProcessorStatus_, macFlushTable_,
            vornStatus(), attachedCoprocessor_);
  const Qor::Ptr<Lodex::EntityManager> em = writable(in.em);
  // Receives the agent itself while later children, such as macAddrSchanSm_ and cmdRingSm_, are
  // still unset, so its constructor must not rely on them.
  createRow("macAddrPollerSm", macAddrPollerSm_, Make<VornMacAddrPollerSm>{}, this, clock(), pollerCmdRingStatus_,
            attachedCoprocessor_, macTableIn_, in.vornCliConfig, vornStatus(), lagDestIdMapping_, in.bridgingConfig,
            in.bridgingStatus, routerMacTable_, in.mlagHostTable, in.mlagStatus, macAddrSmHelper_, macAddrPollHelper_,
            pollerMacFlushTable_, em, macFlushTable_, vxlanHelper_, macShadowTable_, pendingLearnedRemoteMacTable_,
            olpProcessorStatus_, redundancyStatus(), in.ssoStageAgentConfig, acsd_, pollerStatus_, l2RibOutput_);
  // Needs the finished poller machine, and as a plain owned object it gets no row in the creation
  // log.
  qorMacAddrPollerSm_ = std::make_unique<QorMacAddrPollerSm>(this, macAddrPollerSm_);
  // A poll must not undo or age out a key whose write from this agent has not completed yet.
  macAddrPollerSm_->ownMacWritesIs(macHostTable_, cmdRingConfig_, cmdRingStatus_);
  // Works on the same host table and main ring pair that the poller was just given, which is how
  // the poller can see writes still in flight.
  createRow("macAddrSchanSm", macAddrSchanSm_, &VornMacAddrSchanSm::VornMacAddrSchanSmIs, clock(), cmdRingConfig_,
            cmdRingStatus_, maxBatchSize_, macHostTable_, attachedCoprocessor_, vornStatus(),
            pendingLearnedRemoteMacTable_);
  // Shares mmuAccessFluDbStatus_ with macFlushSm.
  createRow("mmuAccessFluDbSm", mmuAccessFluDbSm_, &VornMacMmuAccessFluDbSm::VornMacMmuAccessFluDbSmIs, clock(),
            mmuFluDbCmdRingConfig_, mmuFluDbCmdRingStatus_, maxBatchSize_, attachedCoprocessor_, vornStatus(),
            mmuAccessFluDbStatus_);
  createRow("cliResponse", cliResponse_, Make<VornMactCliResponse>{});
  Qor::Ptr<MactPollerStatus> cliPollerStatus;
  createRow("cliPollerStatus", cliPollerStatus, [] { return mactPollerStatusFactory(); });
  // The factory's product does not pass through Make, so notification is turned on here, as
  // startTables does for pollerStatus_.
  cliPollerStatus->hasNotificationActiveIs(true);
  // Same class as macAddrPollHelper_, but with the CLI ring, the diagnostic table copy and a
  // status of its own, which keeps its progress apart from the regular poll. It gets an empty
  // flush table reference.
  createRow("cliPollHelper", cliPollHelper_, Make<VornMacAddrPollHelper>{}, cliVornMactInfo_, cliCmdRingConfig_,
            cliCmdRingStatus_, vornStatus(), lagDestIdMapping_, in.bridgingConfig, in.routingInfo, in.routing6Info,
            mactPollerSmData_, Qor::Ptr<MacFlushTable>(), cliPollerStatus);
  createRow("agentCommandSm", agentCommandSm_, &AgentCommandSm::AgentCommandSmIs, in.cliRequestDir,
            in.cliRequestStatus, cliResponse_, cliCmdRingConfig_, cliCmdRingStatus_, vornStatus(), in.bridgingStatus,
            cliPollHelper_, in.vornCliConfig);
  // Takes the collected ring pairs, so registerRingPairs must have run.
  createRow("cmdRingSm", cmdRingSm_, MakeNamed<SchanAccel::CmdRingSm>{"cmdRingSm"}, pairsForRingSm_,
            downloadedCoprocessor_, attachedCoprocessor_, cmdRing_, clock(), clock(), kCmdRingAccelIndex);
  // The ring state machine is the pair collection's only holder.
  pairsForRingSm_ = nullptr;
  // Once this slot is set, handleRedownloadedCoprocessor keeps a waiting coprocessor that is not
  // attached and arms the timer instead of deleting the entry.
  createRow("macParityHandlerSm", macParityHandlerSm_, &VornMactParityHandlerSm::VornMactParityHandlerSmIs,
            cmdRingConfig_, cmdRingStatus_, maxBatchSize_, mactInterruptData_, attachedCoprocessor_, pollerStatus_,
            agingRequest_, macShadowTable_, vornStatus(), redundancyStatus(), mactInfo_);
}

}  // namespace Hardware::VornMact
