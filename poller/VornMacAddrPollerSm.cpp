/*
 * Runs the polling cycle of the hardware MAC table, from the choice of the chip to the handling of
 * its answer. The updater slot sets the chip and the enabled flag, the flag's reactor derives the
 * poll period, and a changed period arms the timer. When the timer fires, a request goes out
 * through the poll helper; its completion comes back through the same helper, and the response
 * handler arms the next round. A request that is put off must arm the timer itself unless a poll
 * is in flight, or the cycle stops. No poll goes out before the writer role is held.
 */
#include "poller/VornMacAddrPollerSm.h"

#include <unistd.h>

#include <cmath>
#include <limits>

#include "platform/grove/GroveMount.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/ringlog/RingLog.h"
#include "poller/VornMacPollTrace.h"

namespace Hardware::VornMact {

// The body does the whole start, so macTableIn, vornStatus, bridgingStatus and pollerStatus are
// dereferenced before the constructor returns. By then the learned hosts have moved, the updater
// chip is chosen and the poll timer may be armed.
VornMacAddrPollerSm::VornMacAddrPollerSm(
    AgentSm* agentSm, const Qor::Ptr<const Qor::Clock>& hwTablePoller,
    const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
    const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
    const Qor::Ptr<IxoTypes::MacTable>& macTableIn, const Qor::Ptr<const Hardware::Vorn::CliConfig>& vornCliConfig,
    const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, const Qor::Ptr<LagDestIdMapping>& lagDestIdMapping,
    const Qor::Ptr<const ::Bridging::Config>& bridgingConfig, const Qor::Ptr<::Bridging::Status>& bridgingStatus,
    const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable, const Qor::Ptr<const Mlag::HostTable>& mlagHostTable,
    const Qor::Ptr<const Mlag::Status>& mlagStatus, const Qor::Ptr<VornMacAddrSmHelperBase>& ixoHelper,
    const Qor::Ptr<VornMacAddrPollHelper>& pollHelper, const Qor::Ptr<MacFlushTable>& pollerMacFlushTable,
    const Qor::Ptr<Lodex::EntityManager>& em, const Qor::Ptr<MacFlushTable>& macFlushTable,
    const Qor::Ptr<VornMactVxlanHelper>& vxlanHelper, const Qor::Ptr<MacShadowTable>& shadowTable,
    const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable,
    const Qor::Ptr<MactReqEnabledStatus>& olpProcessorStatus,
    const Qor::Ptr<const Redundancy::RedundancyStatus>& redundancyStatus,
    const Qor::Ptr<Stage::AgentConfig>& ssoStageAgentConfig, const Qor::Ptr<const Ixo::IxoCommonSmData>& acsd,
    const Qor::Ptr<MactPollerStatus>& pollerStatus, const Qor::Ptr<const L2Rib::HostOutput>& l2RibOutput)
    : agentSm_(agentSm),
      hwTablePoller_(hwTablePoller),
      cmdRingStatus_(cmdRingStatus),
      attachedCoprocessor_(attachedCoprocessor),
      macTableIn_(macTableIn),
      vornCliConfig_(vornCliConfig),
      vornStatus_(vornStatus),
      lagDestIdMapping_(lagDestIdMapping),
      bridgingConfig_(bridgingConfig),
      bridgingStatus_(bridgingStatus),
      routerMacTable_(routerMacTable),
      mlagHostTable_(mlagHostTable),
      mlagStatus_(mlagStatus),
      ixoHelper_(ixoHelper),
      pollHelper_(pollHelper),
      pollerMacFlushTable_(pollerMacFlushTable),
      em_(em),
      macFlushTable_(macFlushTable),
      vxlanHelper_(vxlanHelper),
      shadowTable_(shadowTable),
      pendingLearnedRemoteMacTable_(pendingLearnedRemoteMacTable),
      olpProcessorStatus_(olpProcessorStatus),
      redundancyStatus_(redundancyStatus),
      ssoStageAgentConfig_(ssoStageAgentConfig),
      acsd_(acsd),
      pollerStatus_(pollerStatus),
      l2RibOutput_(l2RibOutput),
      qorHwTablePoller_(this, hwTablePoller),
      qorCmdRingStatus_(this, cmdRingStatus),
      qorVornCliConfig_(this, vornCliConfig),
      qorVornStatus_(this, vornStatus),
      qorPollHelper_(this, pollHelper),
      qorPollerStatus_(this, pollerStatus) {
  // The start's own updater choice must reach the period through the enable reactor.
  hasNotificationActiveIs(true);
  handleInitialized();
  // Comes after the learned hosts are in macTableIn, because the first destination update of a LAG
  // walks that table to bring the shadow entries of its hosts in line.
  createLagStatusReactors();
}

// The clock reactor calls back through a bare pointer to this object, so its timer is disarmed
// before the members go.
VornMacAddrPollerSm::~VornMacAddrPollerSm() { pollTimerIs(Qor::kNever); }

// A zero interval must not pass, since the timer would then be armed for the present moment after
// each response. The finite test also turns away NaN, so 30 gives 30, while 0, -1 and NaN give no
// polling.
Qor::Seconds VornMacAddrPollerSm::pollPeriodOf(Qor::Seconds interval) {
  return std::isfinite(interval) && interval > 0.0 ? interval : Qor::kNever;
}

void VornMacAddrPollerSm::handleInitialized() {
  QTRACE(pollerTrace(), 1, "VornMacAddrPollerSm::handleInitialized");
  RingLog::log("VornMacAddrPollerSm::", "handleInitialized");
  macTable_ = vornMacTableFactory("macTable");
  hwTablePollPeriodIs(Qor::kNever);
  takeLearnedHostsFromBridgingStatus();
  // Must be set before the updater is handled. The period setter stores a new period even while
  // this flag is false, but the timer is then not armed, and a later call with the same period
  // would return early and leave it off.
  initialized_ = true;
  handleMacTableUpdater();
}

void VornMacAddrPollerSm::takeLearnedHostsFromBridgingStatus() {
  // Every learned host is taken, whatever its entry type, and every FDB status goes, also one
  // without hosts: the MAC address machine publishes them again from macTableIn.
  bridgingStatus_->fdbStatus().forEach([this](::Bridging::Fid vlan, const Qor::Ptr<::Bridging::FdbStatus>& fdb) {
    U32 count = 0;
    // A null FDB status adds no hosts but is still deleted below.
    if (fdb) {
      for (const auto& [mac, host] : fdb->learnedHost()) {
        macTableIn_->macEntryIs(IxoTypes::MacAddressTableEntry({host.address, vlan}, host.intf, host.entryType));
        ++count;
      }
    }
    QTRACE(pollerTrace(), 1, "Vlan " << vlan << ": Added " << count << " macEntries from Lodex");
    RingLog::log("Vlan ", vlan, ": Added ", count, " macEntries from Lodex");
    QTRACE(pollerTrace(), 1, "Deleting FDB Status for VLAN " << vlan);
    RingLog::log("Deleting FDB Status for VLAN ", vlan);
    // The hosts have to be in macTableIn before their FDB status goes, or they would be lost. The
    // walk deletes the element it is visiting and relies on forEach allowing that.
    bridgingStatus_->fdbStatusDel(vlan);
  });
}

// Runs at the start and again on each change of the updater slot. A move from one pollable chip to
// another leaves the period as it was, so the armed timer stands and the next request simply reads
// the new chip.
void VornMacAddrPollerSm::handleMacTableUpdater() {
  const std::string& slot = vornStatus_->macTableUpdater();
  QTRACE(pollerTrace(), 5, "handleMacTableUpdater" << ": " << slot);
  if (slot.empty()) {
    QTRACE(pollerTrace(), 1, "No updater chosen yet");
    RingLog::log("No updater chosen yet");
    pollerStatus_->enabledIs(false);
    pollerFapId_ = SchanAccel::FapId();
  } else if (vornStatus_->slotFapType(slot) == Hardware::Vorn::fapTypeGen1_) {
    // The per-slice agent polls chips of FAP type 1.
    QTRACE(pollerTrace(), 1, "VornSlice is the chosen macTableUpdater");
    RingLog::log("VornSlice is the chosen macTableUpdater");
    pollerStatus_->enabledIs(false);
    pollerFapId_ = SchanAccel::FapId();
  } else if (const SchanAccel::FapId fapId = updaterFapId(slot); fapId.isNull()) {
    // updaterFapId has already logged why the slot gives no chip, so this branch adds no message.
    pollerStatus_->enabledIs(false);
    pollerFapId_ = SchanAccel::FapId();
  } else {
    QTRACE(pollerTrace(), 1, "VornMact is the chosen macTableUpdater with fapId " << fapId);
    RingLog::log("VornMact is the chosen macTableUpdater with fapId ", fapId);
    // The chip is stored before the flag is raised, so that a reactor to the flag finds the chip
    // already chosen.
    pollerFapId_ = fapId;
    Qor::assertThat(pollerFapId_ != SchanAccel::FapId(), "pollerFapId() != SchanAccel::FapId()");
    pollerStatus_->enabledIs(true);
  }
  QTRACE(pollerTrace(), 5, "pollerFapId : " << pollerFapId_);
}

// Only the low 8 bits of the slot's chip id count: 0x0103 becomes fapId 3. A null result means
// that the slot is unknown or that the chip status has no name for the chip, and the caller then
// turns polling off.
SchanAccel::FapId VornMacAddrPollerSm::updaterFapId(const std::string& slot) const {
  const U32* chipId = vornStatus_->slotInfo(slot);
  if (chipId == nullptr) {
    QTRACE(pollerTrace(), 1, "Updater slot " << slot << " is not in slotInfo; no updater chip");
    RingLog::log("Updater slot ", slot, " is not in slotInfo; no updater chip");
    return SchanAccel::FapId();
  }
  // Raises the range exception for a chip id whose low 8 bits are above 128.
  const SchanAccel::FapId fapId(*chipId & 0xFF);
  if (!pollableChip(fapId)) {
    QTRACE(pollerTrace(), 1, "Updater slot " << slot << " names fapId " << fapId << ", which the chip status does not list");
    RingLog::log("Updater slot ", slot, " names fapId ", fapId, ", which the chip status does not list");
    return SchanAccel::FapId();
  }
  return fapId;
}

// Asked when the updater is chosen and again at each request, because the chip status can change
// in between. The null test comes first so that no name is looked up for a null id.
bool VornMacAddrPollerSm::pollableChip(SchanAccel::FapId fapId) const {
  return !fapId.isNull() && !vornStatus_->fapName(fapId.value()).empty();
}

// Handles both directions of the flag. Switching off sets the period to kNever, which also disarms
// a timer that is already running.
void VornMacAddrPollerSm::handlePollerEnabled() {
  QTRACE(pollerTrace(), 5, "handlePollerEnabled");
  hwTablePollPeriodIs(pollerStatus_->enabled() ? pollPeriodOf(vornCliConfig_->hwMacTablePollingInterval())
                                               : Qor::kNever);
}

// The enabled flag is not consulted, so a new interval can start the timer of a disabled poller.
// The request handler then only arms it again, and a later enabling with the same interval finds
// the period unchanged and lets that timer run on.
void VornMacAddrPollerSm::handleCliConfigHwTablePollPeriod() {
  if (!initialized_) return;
  const Qor::Seconds interval = vornCliConfig_->hwMacTablePollingInterval();
  QTRACE(pollerTrace(), 5, "handleCliConfigHwTablePollPeriod" << " " << interval);
  hwTablePollPeriodIs(pollPeriodOf(interval));
}

void VornMacAddrPollerSm::hwTablePollPeriodIs(Qor::Seconds period) {
  // An equal period leaves the armed time alone; arming again would start the wait over.
  if (period == hwTablePollPeriod_) return;
  hwTablePollPeriod_ = period;
  handleHwTablePollPeriod();
}

void VornMacAddrPollerSm::handleHwTablePollPeriod() {
  if (!initialized_) return;
  QTRACE(pollerTrace(), 9, "handleHwTablePollPeriod" << " " << hwTablePollPeriod_);
  // The comparison is true for finite periods only. The wait counts from now and not from the last
  // poll: a change to 30 at time 100 arms 130, whatever was armed before.
  pollTimerIs(hwTablePollPeriod_ <= std::numeric_limits<Qor::Seconds>::max() ? now() + hwTablePollPeriod_
                                                                              : Qor::kNever);
}

// The order of the tests matters: the enabled flag, a poll in flight and the chip are checked
// before the writer role is sought, so an agent with nothing to poll does not take that role.
void VornMacAddrPollerSm::handleHwTablePollRequest() {
  if (!initialized_) return;
  QTRACE(pollerTrace(), 9, "VornMacAddrPollerSm::handleHwTablePollRequest");
  if (!pollerStatus_->enabled()) {
    QTRACE(pollerTrace(), 2, " Poller not yet enabled.");
    pollTimerIs(now() + hwTablePollPeriod_);
    return;
  }
  if (pollHelper_->pollInFlight()) {
    // The poll in flight shares the one table copy; its response arms the next poll.
    QTRACE(pollerTrace(), 5, " Poll in flight; the next poll waits for its response.");
    return;
  }
  if (!pollableChip(pollerFapId_)) {
    // Enabled by someone else (the parity recovery) while no chip of this agent is chosen.
    QTRACE(pollerTrace(), 2, " No chip to poll: fapId " << pollerFapId_);
    pollTimerIs(now() + hwTablePollPeriod_);
    return;
  }
  // The takeover is tried until it succeeds once. A failure is retried after kWriterRetrySeconds,
  // 0.1 s, instead of a full period, so the first poll follows soon after the other writer has
  // gone.
  if (!fdbStatusWritable_ && !takeOverBridgingStatusWriter()) {
    pollTimerIs(now() + kWriterRetrySeconds);
    return;
  }
  // Told before the request is queued, so that writes still pending at this moment count as
  // pending for this poll. The pointer is null until ownMacWritesIs has been called.
  if (ownMacWrites_) ownMacWrites_->pollRequested();
  pollHelper_->enqueuePollRequest(pollerFapId_, macTable_, MactCmdType::macPoll_);
}

bool VornMacAddrPollerSm::takeOverBridgingStatusWriter() {
  // The event is obtained on each attempt but marked complete only after the mount has succeeded.
  mactSsoEventConfig_ = ssoStageAgentConfig_->eventIs("InitMacTable", "MactAgent");
  QTRACE(pollerTrace(), 1, " Attempting to be Grove writer for fdbStatus");
  RingLog::log("VornMacAddrPollerSm::", "handleHwTablePollRequest", " Attempting to be Grove writer for fdbStatus");
  try {
    QorGrove::Mount mount(em_, Grove::WriterId{kGroveWriterName, static_cast<S32>(::getpid())});
    QorGrove::MountDescription description;
    description.collectionSizeIs("groveFdbStatus", vornStatus_->maxMacTableSize());
    mount.doMount("bridging/status", Grove::Bridging::Status::kTypeName, description);
    // Assigned as the last step of the try block, so an attempt that finds another writer leaves
    // the member unset.
    groveBridgingStatus_ = mount.getEntity<Grove::Bridging::Status>("bridging/status");
  } catch (const Grove::DuplicateWriterException& e) {
    QTRACE(pollerTrace(), 0, " fdbStatus not yet writable, owner is : " << e.owner() << " PID: " << e.pid());
    RingLog::log(" fdbStatus not yet writable, owner is : ", e.owner(), " PID: ", e.pid());
    return false;
  }
  groveFdbStatusShim_ = Qor::makePtr<::Bridging::WriterFdbStatusSm>(bridgingStatus_, groveBridgingStatus_);
  // Set before the stage event completes and the notifiees run, so that a listener asking
  // fdbStatusWritable() gets true and finds the shim in place.
  fdbStatusWritable_ = true;
  mactSsoEventConfig_->completeIs("default", true);
  QTRACE(pollerTrace(), 1, " stage completed " << " switchover mode is " << redundancyStatus_->mode());
  RingLog::log(" stage completed ", " switchover mode is ", redundancyStatus_->mode());
  notifiees_.notify(&Notifiee::onFdbStatusWritable);
  return true;
}

void VornMacAddrPollerSm::handleCmdRingStatus() {
  // Stamped before the helper runs, because the helper's completion leads to
  // handleHwTablePollResponse, which reports the time spent since this moment.
  pollResponseStartingTime_ = now();
  pollHelper_->handleCmdRingStatus();
}

void VornMacAddrPollerSm::handleHwTablePollResponse() {
  QTRACE(pollerTrace(), 9, "VornMacAddrPollerSm::handleHwTablePollResponse");
  if (macTable_->incomplete()) {
    // The picture was not decoded, so none of the requests came from it: they wait for the
    // next complete poll (a LAG that lost its last member, say).
    QTRACE(pollerTrace(), 2, " polling not complete");
  } else {
    // The synchronisation goes first, so that flush requests it queues are sent in the same pass
    // as those already waiting, such as the ones of LAGs without members.
    syncHwPollMacTables();
    QTRACE(pollerTrace(), 8, now() - pollResponseStartingTime_ << " seconds to process poll response");
    pollerMacFlushTable_->flushEntry().forEach([this](const FlushTableEntry& e, bool) {
      ixoHelper_->flushVlanDest(e.vlanId, e.destId);
    });
    // Emptied only after the walk has sent each request to the chip helper.
    pollerMacFlushTable_->flushEntryDelAll();
  }
  // A different table from the one flushed above, and looked at after an incomplete poll too.
  // Nothing in it is flushed here; this step only queues the request to disable the processor.
  if (!macFlushTable_->flushEntry().empty()) {
    QTRACE(pollerTrace(), 6, " disable OLP processor before flushing.");
    olpProcessorStatus_->enabledStateEnq(false);
  }
  lastPollTime_ = now();
  // Counted from the end of the handling, so polls are spaced by the period plus the time a poll
  // takes: with a period of 60, a request at 100 handled by 103 is followed by one at 163. If the
  // poller was disabled meanwhile, the period is infinite and so is the sum, which leaves the
  // timer off.
  pollTimerIs(now() + hwTablePollPeriod_);
  // Incomplete polls are counted as well.
  ++macPollCounter_;
}

}  // namespace Hardware::VornMact
