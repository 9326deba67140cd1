// Polls the hardware MAC table of the chip that the chip status names as the MAC table
// updater, once per polling interval, and feeds each complete picture into the agent's MAC
// table (macTableIn). Before its first poll it takes over the writer role of the shared
// bridging status and reports the switchover stage event "InitMacTable"; at its start it takes
// the learned hosts of the bridging status into macTableIn.
//
// One poll at a time: the next is armed only after a response has been handled, and a timer
// that fires while a poll is in flight waits for that poll's response, which re-arms it. It
// polls only a chip the chip status lists, whatever set `enabled`. Writes macTableIn, the
// bridging status, the LAG mapping, the flush tables and the offload processor requests.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "commands/MactPollerStatus.h"
#include "macaddr/PendingMacTable.h"
#include "macaddr/VornMacAddrSmHelperBase.h"
#include "platform/grove/GroveBridgingStatus.h"
#include "platform/grove/WriterFdbStatusSm.h"
#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/MacTable.h"
#include "platform/lodex/EntityManager.h"
#include "platform/qor/Clock.h"
#include "platform/schanaccel/CmdRingStatus.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/BridgingStatus.h"
#include "platform/state/HardwareVorn.h"
#include "platform/state/L2Rib.h"
#include "platform/state/Mlag.h"
#include "platform/state/RedundancyStatus.h"
#include "platform/state/Stage.h"
#include "platform/vorn/Status.h"
#include "poller/LagDestIdMapping.h"
#include "poller/MacFlushTable.h"
#include "poller/MactReqEnabledStatus.h"
#include "poller/OwnMacWrites.h"
#include "poller/RefreshProgrammedDynamicEntry.h"
#include "poller/VornMacAddrPollHelper.h"
#include "poller/VornMacTable.h"
#include "shadow/MacShadowTable.h"
#include "vxlan/VornMactVxlanHelper.h"

namespace Hardware::VornMact {

class AgentSm;

class VornMacAddrPollerSm : public Qor::PtrInterface {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onFdbStatusWritable() {}
  };

  // The name under which this process owns the shared bridging status.
  static constexpr const char* kGroveWriterName = "VornMactAgent";
  static constexpr Qor::Seconds kWriterRetrySeconds = 0.1;

  // vxlanHelper, shadowTable, pendingLearnedRemoteMacTable, mlag inputs, acsd and
  // l2RibOutput are kept for the synchronisation and the LAG handling and may be null here.
  VornMacAddrPollerSm(AgentSm* agentSm, const Qor::Ptr<const Qor::Clock>& hwTablePoller,
                      const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                      const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                      const Qor::Ptr<IxoTypes::MacTable>& macTableIn,
                      const Qor::Ptr<const Hardware::Vorn::CliConfig>& vornCliConfig,
                      const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                      const Qor::Ptr<LagDestIdMapping>& lagDestIdMapping,
                      const Qor::Ptr<const ::Bridging::Config>& bridgingConfig,
                      const Qor::Ptr<::Bridging::Status>& bridgingStatus,
                      const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
                      const Qor::Ptr<const Mlag::HostTable>& mlagHostTable,
                      const Qor::Ptr<const Mlag::Status>& mlagStatus,
                      const Qor::Ptr<VornMacAddrSmHelperBase>& ixoHelper,
                      const Qor::Ptr<VornMacAddrPollHelper>& pollHelper,
                      const Qor::Ptr<MacFlushTable>& pollerMacFlushTable, const Qor::Ptr<Lodex::EntityManager>& em,
                      const Qor::Ptr<MacFlushTable>& macFlushTable, const Qor::Ptr<VornMactVxlanHelper>& vxlanHelper,
                      const Qor::Ptr<MacShadowTable>& shadowTable,
                      const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable,
                      const Qor::Ptr<MactReqEnabledStatus>& olpProcessorStatus,
                      const Qor::Ptr<const Redundancy::RedundancyStatus>& redundancyStatus,
                      const Qor::Ptr<Stage::AgentConfig>& ssoStageAgentConfig,
                      const Qor::Ptr<const Ixo::IxoCommonSmData>& acsd,
                      const Qor::Ptr<MactPollerStatus>& pollerStatus,
                      const Qor::Ptr<const L2Rib::HostOutput>& l2RibOutput);
  ~VornMacAddrPollerSm() override;
  const char* fwkType() const override { return "Hardware::VornMact::VornMacAddrPollerSm"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  void handleInitialized();
  void handleMacTableUpdater();
  void handlePollerEnabled();
  void handleCliConfigHwTablePollPeriod();
  void handleHwTablePollPeriod();
  void handleHwTablePollRequest();
  void handleCmdRingStatus();
  void handleHwTablePollResponse();
  // Reconciles a complete picture with the software tables: removes what the chip lost after
  // a full poll, adds learned entries, replaces moved ones, removes unusable remote entries and
  // writes again the software-programmed dynamic entries that their source still holds.
  void syncHwPollMacTables();
  // Whether a software entry x has moved, given the polled entry p of its key.
  static bool evaluateMacMove(const IxoTypes::MacAddressTableEntry& x, const IxoTypes::MacAddressTableEntry& p);
  // Whether a polled entry is written to the hardware again (its source still holds it).
  bool refreshProgrammedDynamicEntry(const VornMacTableEntry& entry) const;
  // The sources refreshProgrammedDynamicEntry reads, as they are now.
  RefreshSources refreshSources() const;
  // A LAG of the chip status was added, changed or deleted.
  void handleLagStatus(const Ovix::IntfId& lag);
  // A member of a LAG of the chip status joined or left.
  void handleLagMemberId(const Ovix::IntfId& lag, const Ovix::IntfId& member);
  // Maps the LAG's current destination id and writes its software-programmed entries again.
  void doUpdateDestId(const Ovix::IntfId& lag);
  // Takes the LAG's static entries out of the chips, the shadow and macTableIn.
  void removeConfiguredEntriesOf(const Ovix::IntfId& lag);
  // Follows the agent's own pending MAC writes (macHostTable and the MAC add and delete ring),
  // so that a poll does not age out a key whose write had not completed when the poll was
  // requested. Its creator calls it once, right after the constructor; without it only the
  // pending remote inserts are protected.
  void ownMacWritesIs(const Qor::Ptr<const MacHostTable>& macHostTable,
                      const Qor::Ptr<const SchanAccel::CmdRingConfig>& cmdRingConfig,
                      const Qor::Ptr<const SchanAccel::CmdRingStatus>& cmdRingStatus);
  const Qor::Ptr<OwnMacWrites>& ownMacWrites() const { return ownMacWrites_; }
  // The LAGs that have a LAG status reactor.
  std::vector<Ovix::IntfId> lagStatusReactors() const;

  // The poll period of a polling interval: the interval when it is a positive finite number,
  // otherwise plus infinity (no polling).
  static Qor::Seconds pollPeriodOf(Qor::Seconds interval);

  Qor::Seconds hwTablePollPeriod() const { return hwTablePollPeriod_; }
  void hwTablePollPeriodIs(Qor::Seconds period);
  const Qor::Ptr<VornMacTable>& macTable() const { return macTable_; }
  SchanAccel::FapId pollerFapId() const { return pollerFapId_; }
  bool fdbStatusWritable() const { return fdbStatusWritable_; }
  const Qor::Ptr<Grove::Bridging::Status>& groveBridgingStatus() const { return groveBridgingStatus_; }
  const Qor::Ptr<::Bridging::WriterFdbStatusSm>& groveFdbStatusShim() const { return groveFdbStatusShim_; }
  const Qor::Ptr<Stage::EventConfig>& mactSsoEventConfig() const { return mactSsoEventConfig_; }
  Qor::Seconds pollResponseStartingTime() const { return pollResponseStartingTime_; }
  Qor::Seconds lastPollTime() const { return lastPollTime_; }
  U32 macPollCounter() const { return macPollCounter_; }
  bool initialized() const { return initialized_; }
  // The armed time of the poll timer (plus infinity when off).
  Qor::Seconds pollTimerTime() const { return qorHwTablePoller_.timeMin(); }

  AgentSm* agentSm() const { return agentSm_; }
  const Qor::Ptr<IxoTypes::MacTable>& macTableIn() const { return macTableIn_; }
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  const Qor::Ptr<LagDestIdMapping>& lagDestIdMapping() const { return lagDestIdMapping_; }
  const Qor::Ptr<::Bridging::Status>& bridgingStatus() const { return bridgingStatus_; }
  const Qor::Ptr<VornMacAddrSmHelperBase>& ixoHelper() const { return ixoHelper_; }
  const Qor::Ptr<VornMacAddrPollHelper>& pollHelper() const { return pollHelper_; }
  const Qor::Ptr<MacFlushTable>& pollerMacFlushTable() const { return pollerMacFlushTable_; }
  const Qor::Ptr<MacFlushTable>& macFlushTable() const { return macFlushTable_; }
  const Qor::Ptr<VornMactVxlanHelper>& vxlanHelper() const { return vxlanHelper_; }
  const Qor::Ptr<MacShadowTable>& shadowTable() const { return shadowTable_; }
  const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable() const { return pendingLearnedRemoteMacTable_; }
  const Qor::Ptr<MactPollerStatus>& pollerStatus() const { return pollerStatus_; }
  const Qor::Ptr<const ::Bridging::Config>& bridgingConfig() const { return bridgingConfig_; }
  const Qor::Ptr<const Mlag::HostTable>& mlagHostTable() const { return mlagHostTable_; }
  const Qor::Ptr<const Mlag::Status>& mlagStatus() const { return mlagStatus_; }
  const Qor::Ptr<const Ixo::IxoCommonSmData>& acsd() const { return acsd_; }
  const Qor::Ptr<const L2Rib::HostOutput>& l2RibOutput() const { return l2RibOutput_; }

 private:
  // One per LAG of the chip status (poller/VornMacAddrPollerLag.cpp).
  class QorLagStatus;

  class QorHwTablePoller : public Qor::ClockReactor {
   public:
    QorHwTablePoller(VornMacAddrPollerSm* owner, const Qor::Ptr<const Qor::Clock>& clock)
        : Qor::ClockReactor(owner, clock), owner_(owner) {}
    void onTime() override { owner_->handleHwTablePollRequest(); }

   private:
    VornMacAddrPollerSm* owner_;  // not owned
  };
  class QorCmdRingStatus : public Qor::Reactor<SchanAccel::CmdRingStatus> {
   public:
    QorCmdRingStatus(VornMacAddrPollerSm* owner, const Qor::Ptr<SchanAccel::CmdRingStatus>& s)
        : Qor::Reactor<SchanAccel::CmdRingStatus>(owner, s), owner_(owner) {}
    void onCompletedVersion() override { owner_->handleCmdRingStatus(); }

   private:
    VornMacAddrPollerSm* owner_;  // not owned
  };
  class QorVornCliConfig : public Qor::Reactor<const Hardware::Vorn::CliConfig> {
   public:
    QorVornCliConfig(VornMacAddrPollerSm* owner, const Qor::Ptr<const Hardware::Vorn::CliConfig>& c)
        : Qor::Reactor<const Hardware::Vorn::CliConfig>(owner, c), owner_(owner) {}
    void onHwMacTablePollingInterval() override { owner_->handleCliConfigHwTablePollPeriod(); }

   private:
    VornMacAddrPollerSm* owner_;  // not owned
  };
  class QorVornStatus : public Qor::Reactor<const Hardware::Vorn::Status> {
   public:
    QorVornStatus(VornMacAddrPollerSm* owner, const Qor::Ptr<const Hardware::Vorn::Status>& s)
        : Qor::Reactor<const Hardware::Vorn::Status>(owner, s), owner_(owner) {}
    void onMacTableUpdater() override { owner_->handleMacTableUpdater(); }
    void onLagStatus(const Ovix::IntfId& lag) override { owner_->handleLagStatus(lag); }
    void onLagMemberId(const Ovix::IntfId& lag, const Ovix::IntfId& m) override { owner_->handleLagMemberId(lag, m); }

   private:
    VornMacAddrPollerSm* owner_;  // not owned
  };
  class QorPollHelper : public Qor::Reactor<VornMacAddrPollHelper> {
   public:
    QorPollHelper(VornMacAddrPollerSm* owner, const Qor::Ptr<VornMacAddrPollHelper>& h)
        : Qor::Reactor<VornMacAddrPollHelper>(owner, h), owner_(owner) {}
    void onCompletedVersion() override { owner_->handleHwTablePollResponse(); }

   private:
    VornMacAddrPollerSm* owner_;  // not owned
  };
  class QorPollerStatus : public Qor::Reactor<MactPollerStatus> {
   public:
    QorPollerStatus(VornMacAddrPollerSm* owner, const Qor::Ptr<MactPollerStatus>& s)
        : Qor::Reactor<MactPollerStatus>(owner, s), owner_(owner) {}
    void onEnabled() override { owner_->handlePollerEnabled(); }

   private:
    VornMacAddrPollerSm* owner_;  // not owned
  };

  void takeLearnedHostsFromBridgingStatus();
  // Makes the LAG status reactors of the LAGs the chip status holds.
  void createLagStatusReactors();
  // Makes this process the shared bridging status's writer; false while another process is.
  bool takeOverBridgingStatusWriter();
  // The chip of an updater slot, null when the slot names none this agent may poll.
  SchanAccel::FapId updaterFapId(const std::string& slot) const;
  bool pollableChip(SchanAccel::FapId fapId) const;
  void pollTimerIs(Qor::Seconds t) { qorHwTablePoller_.timeMinIs(t); }
  Qor::Seconds now() const { return hwTablePoller_->now(); }

  mutable Qor::NotifierList<Notifiee> notifiees_;
  AgentSm* agentSm_;  // not owned
  Qor::Ptr<const Qor::Clock> hwTablePoller_;
  Qor::Ptr<SchanAccel::CmdRingStatus> cmdRingStatus_;
  Qor::Ptr<const SchanAccel::CoprocessorStatus> attachedCoprocessor_;
  Qor::Ptr<IxoTypes::MacTable> macTableIn_;
  Qor::Ptr<const Hardware::Vorn::CliConfig> vornCliConfig_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<LagDestIdMapping> lagDestIdMapping_;
  Qor::Ptr<const ::Bridging::Config> bridgingConfig_;
  Qor::Ptr<::Bridging::Status> bridgingStatus_;
  Qor::Ptr<const IxoTypes::MacTable> routerMacTable_;
  Qor::Ptr<const Mlag::HostTable> mlagHostTable_;
  Qor::Ptr<const Mlag::Status> mlagStatus_;
  Qor::Ptr<VornMacAddrSmHelperBase> ixoHelper_;
  Qor::Ptr<VornMacAddrPollHelper> pollHelper_;
  Qor::Ptr<MacFlushTable> pollerMacFlushTable_;
  Qor::Ptr<Lodex::EntityManager> em_;
  Qor::Ptr<MacFlushTable> macFlushTable_;
  Qor::Ptr<VornMactVxlanHelper> vxlanHelper_;
  Qor::Ptr<MacShadowTable> shadowTable_;
  Qor::Ptr<PendingMacTable> pendingLearnedRemoteMacTable_;
  Qor::Ptr<MactReqEnabledStatus> olpProcessorStatus_;
  Qor::Ptr<const Redundancy::RedundancyStatus> redundancyStatus_;
  Qor::Ptr<Stage::AgentConfig> ssoStageAgentConfig_;
  Qor::Ptr<const Ixo::IxoCommonSmData> acsd_;
  Qor::Ptr<MactPollerStatus> pollerStatus_;
  Qor::Ptr<const L2Rib::HostOutput> l2RibOutput_;

  QorHwTablePoller qorHwTablePoller_;
  QorCmdRingStatus qorCmdRingStatus_;
  QorVornCliConfig qorVornCliConfig_;
  QorVornStatus qorVornStatus_;
  QorPollHelper qorPollHelper_;
  QorPollerStatus qorPollerStatus_;

  Qor::Ptr<Grove::Bridging::Status> groveBridgingStatus_;
  Qor::Ptr<::Bridging::WriterFdbStatusSm> groveFdbStatusShim_;
  Qor::Seconds hwTablePollPeriod_ = Qor::kNever;
  Qor::Ptr<VornMacTable> macTable_;
  SchanAccel::FapId pollerFapId_;
  bool fdbStatusWritable_ = false;
  Qor::Seconds pollResponseStartingTime_ = 0.0;
  Qor::Seconds lastPollTime_ = 0.0;
  U32 macPollCounter_ = 0;
  Qor::Ptr<Stage::EventConfig> mactSsoEventConfig_;
  bool initialized_ = false;
  // Shared pointers, so that this header needs no definition of the reactor class.
  std::map<Ovix::IntfId, std::shared_ptr<QorLagStatus>> qorLagStatus_;
  Qor::Ptr<OwnMacWrites> ownMacWrites_;
};

}  // namespace Hardware::VornMact
