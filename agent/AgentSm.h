// The root state machine of the agent. It holds the agent's inputs, decides when the agent
// starts (the redundancy gate) and when the MAC table parity interrupts are set up (the
// port-map check), and owns everything the start makes: the shared tables, the command-ring
// entities, the DMA memory, the shadow table with its download machinery and the shadow
// state machine.
//
// Construction runs the redundancy gate, then the port-map check, so the agent may be
// started when the creator returns. The gate never undoes a start.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "agent/AgentSmInputs.h"
#include "agent/VornMactInfo.h"
#include "cli/AgentCommandSm.h"
#include "cli/VornMactCliResponse.h"
#include "commands/MactAgingRequest.h"
#include "commands/MactPollerStatus.h"
#include "macaddr/HelperLagSm.h"
#include "macaddr/HostKeyTable.h"
#include "macaddr/IntfHelperSm.h"
#include "macaddr/MacHostTable.h"
#include "macaddr/PendingMacTable.h"
#include "macaddr/VornMacAddrSchanSm.h"
#include "macaddr/VornMacAddrSm.h"
#include "macaddr/VornMacAddrSmHelperBase.h"
#include "macaddr/VornMacAddrSmTestHelperOutput.h"
#include "macaddr/VornMacRouterMacDirSm.h"
#include "macaddr/VornMacRouterMacProgrammingSm.h"
#include "macaddr/VornMacRouterMacSm.h"
#include "platform/ixo/IxoCommonSmData.h"
#include "platform/ixo/LagSm.h"
#include "platform/ixo/MacTable.h"
#include "platform/ixo/RemoteMacInfoDir.h"
#include "platform/ixo/SwTunnelGroupIdManager.h"
#include "platform/qor/Clock.h"
#include "platform/schanaccel/CmdRingConfig.h"
#include "platform/schanaccel/CmdRingConfigStatusPairs.h"
#include "platform/schanaccel/CmdRingSm.h"
#include "platform/schanaccel/CmdRingStatus.h"
#include "platform/schanaccel/DownloadRequestSm.h"
#include "platform/schanaccel/DownloadSm.h"
#include "platform/schanaccel/HwShadow.h"
#include "platform/schanaccel/SchanAccelCmdRing.h"
#include "platform/state/L2RibSourceDirEntry.h"
#include "platform/state/MlagHostTableCodef.h"
#include "platform/state/RouterMacDir.h"
#include "platform/vorn/AgentInterruptData.h"
#include "platform/vorn/VornHandlerSm.h"
#include "poller/LagDestIdMapping.h"
#include "poller/MacAging.h"
#include "poller/MacFlushTable.h"
#include "poller/MactPollerSmData.h"
#include "poller/MactReqEnabledStatus.h"
#include "poller/VornMacAddrPollHelper.h"
#include "poller/VornMacAddrPollerSm.h"
#include "poller/VornMacAgingSm.h"
#include "poller/VornMacFlushSm.h"
#include "poller/VornMacMmuAccessFluDbSm.h"
#include "poller/VornMacOlpProcessorSm.h"
#include "shadow/MacShadowSm.h"
#include "shadow/MacShadowTable.h"
#include "shadow/VornMactParityHandlerSm.h"
#include "vxlan/VornMactVxlanHelper.h"

namespace Hardware::VornMact {

class VornMactAgent;

class AgentSm : public Qor::PtrInterface {
 public:
  static constexpr U32 kDefaultCmdRingSize = 12288;
  static constexpr U32 kDownloadCmdRingBytes = 0x6e000;
  static constexpr const char* kHwSyncSlowCardsSwitchoverStageName = "HwSyncWaitForSlowCards";
  // The chips' MAC table parity interrupts, enabled in this order.
  static constexpr std::array<::Vorn::Interrupts::VornInterruptId, 4> kMactParityInterrupts{0x28e4, 0x7af1, 0x7af2,
                                                                                           0x7af3};

  // vornMactAgent is not owned; it owns this machine.
  AgentSm(const AgentSmInputs& inputs, VornMactAgent* vornMactAgent);
  ~AgentSm() override;
  static Qor::Ptr<AgentSm> AgentSmIs(const AgentSmInputs& inputs, VornMactAgent* vornMactAgent);
  const char* fwkType() const override { return "Hardware::VornMact::AgentSm"; }

  // The redundancy gate: starts the agent once when the redundancy state allows it.
  void handleRedundancyMode();
  // A switchover stage changed; stage is its name.
  void handleRedundancyMode(const Qor::String8& stage);
  // The port-map check: with a valid port map (or SIMULATION_VMID set) enables the MAC table
  // parity interrupts, makes the FAP interrupt handler and runs the redundancy gate.
  void handleInitialized();
  // The port-map version changed: the map must be valid; checks again and resynchronises.
  void handlePortMapVersion();
  // The start: every table, ring entity, DMA block and machine that must exist before the
  // first coprocessor download. Runs once, from the redundancy gate.
  void doStartAgent();
  // A member of downloadedCoprocessor changed: the first time the machines of the agent are
  // made; every time the coprocessor is put among those awaiting a rewrite.
  void handleDownloaded(const Qor::String8& cop);
  // Mounts the layer-2 RIB host input and output tables and publishes the source
  // "localDynamic".
  void initL2Rib();
  // A member of redownloadedCoprocessor changed: arms the re-download timer for a waiting
  // coprocessor.
  void handleRedownloadedCoprocessor(const Qor::String8& cop);
  // A member of attachedCoprocessor changed.
  void handleAttachedCoprocessor(const Qor::String8& cop);
  // The poller became the writer of the shared bridging status: the MAC address state machine
  // mirrors macTableIn into the bridging status from now on.
  void handleFdbStatusWritable();
  // The re-download timer: marks, rewrites from the shadow and sweeps the attached chips of
  // the waiting coprocessors, then forgets them all.
  void handleRedownloadClock();
  // Re-reads the static entries into the shadow table and runs the re-download handler, when
  // the agent has started and the redundancy state is active.
  void resyncShadowTableWithFdbConfig();

  const AgentSmInputs& inputs() const { return inputs_; }
  VornMactAgent* vornMactAgent() const { return vornMactAgent_; }
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const;
  const Qor::Ptr<const Redundancy::RedundancyStatus>& redundancyStatus() const;
  const Qor::Ptr<const Qor::Clock>& redownloadClock() const;
  // The time the re-download timer is armed for (Qor::kNever when disarmed).
  Qor::Seconds redownloadClockTime() const;

  // Made once by the port-map check; the creators keep an existing child of the same name or
  // the same inputs.
  const Qor::Ptr<::Vorn::Interrupts::AgentInterruptData>& mactInterruptDataIs(const Qor::Name& name);
  const Qor::Ptr<::Vorn::Interrupts::AgentInterruptData>& mactInterruptData() const { return mactInterruptData_; }
  const Qor::Ptr<::Vorn::Interrupts::VornHandlerSm>& fapHandlerSmIs(
      const Qor::Ptr<const ::Vorn::Interrupts::VornInterruptStatus>& interruptStatus,
      const Qor::Ptr<::Vorn::Interrupts::AgentInterruptData>& interruptData, Qor::Seconds quietPeriod);
  const Qor::Ptr<::Vorn::Interrupts::VornHandlerSm>& fapHandlerSm() const { return fapHandlerSm_; }

  bool agentStarted() const { return agentStarted_; }
  void agentStartedIs(bool started) { agentStarted_ = started; }
  bool initialized() const { return initialized_; }
  void initializedIs(bool v) { initialized_ = v; }
  U32 defaultCmdRingSize() const { return kDefaultCmdRingSize; }
  U32 downloadCmdRingBytes() const { return kDownloadCmdRingBytes; }
  const char* hwSyncSlowCardsSwitchoverStageName() const { return kHwSyncSlowCardsSwitchoverStageName; }
  Qor::Seconds redownloadClockQuantum() const { return redownloadClockQuantum_; }
  Qor::Seconds quietPeriod() const { return quietPeriod_; }

  // What the start makes.
  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return acsd_; }
  const Qor::Ptr<IxoTypes::MacTable>& macTableIn() const { return macTableIn_; }
  const Qor::Ptr<MacAging>& macAging() const { return macAging_; }
  const Qor::Ptr<LagDestIdMapping>& lagDestIdMapping() const { return lagDestIdMapping_; }
  const Qor::Ptr<HostKeyTable>& missingInFdbStatus() const { return missingInFdbStatus_; }
  const Qor::Ptr<HostKeyTable>& missingInShadowTable() const { return missingInShadowTable_; }
  const Qor::Ptr<MacHostTable>& macHostTable() const { return macHostTable_; }
  const Qor::Ptr<MacFlushTable>& macFlushTable() const { return macFlushTable_; }
  const Qor::Ptr<MacFlushTable>& pollerMacFlushTable() const { return pollerMacFlushTable_; }
  const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable() const { return pendingLearnedRemoteMacTable_; }
  const Qor::Ptr<MactReqEnabledStatus>& olpProcessorStatus() const { return olpProcessorStatus_; }
  const Qor::Ptr<MactReqEnabledStatus>& mmuAccessFluDbStatus() const { return mmuAccessFluDbStatus_; }
  const Qor::Ptr<MactPollerStatus>& pollerStatus() const { return pollerStatus_; }
  const Qor::Ptr<MactAgingRequest>& agingRequest() const { return agingRequest_; }
  const Qor::Ptr<IxoTypes::MacTable>& routerMacTable() const { return routerMacTable_; }
  const Qor::Ptr<Mlag::HostTable>& mlagHostTableAfterCodef() const { return mlagHostTableAfterCodef_; }
  const Qor::Ptr<Mlag::HostTableCodef>& mlagHostTableCodef() const { return mlagHostTableCodef_; }
  const Qor::Ptr<IntfHelperSm>& intfHelperSm() const { return intfHelperSm_; }
  const Qor::Ptr<Ixo::LagSm>& lagSm() const { return lagSm_; }
  const Qor::Ptr<HelperLagSm>& lagHelperSm() const { return lagHelperSm_; }
  const Qor::Ptr<SchanAccel::CoprocessorStatus>& attachedCoprocessor() const { return attachedCoprocessor_; }
  const Qor::Ptr<SchanAccel::CoprocessorStatus>& downloadedCoprocessor() const { return downloadedCoprocessor_; }
  const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig() const { return cmdRingConfig_; }
  const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus() const { return cmdRingStatus_; }
  const Qor::Ptr<SchanAccel::CmdRingConfig>& eventFifoCmdRingConfig() const { return eventFifoCmdRingConfig_; }
  const Qor::Ptr<SchanAccel::CmdRingStatus>& eventFifoCmdRingStatus() const { return eventFifoCmdRingStatus_; }
  const Qor::Ptr<SchanAccel::CmdRingConfig>& flushCmdRingConfig() const { return flushCmdRingConfig_; }
  const Qor::Ptr<SchanAccel::CmdRingStatus>& flushCmdRingStatus() const { return flushCmdRingStatus_; }
  const Qor::Ptr<SchanAccel::CmdRingConfig>& pollerCmdRingConfig() const { return pollerCmdRingConfig_; }
  const Qor::Ptr<SchanAccel::CmdRingStatus>& pollerCmdRingStatus() const { return pollerCmdRingStatus_; }
  const Qor::Ptr<SchanAccel::CmdRingConfig>& cliCmdRingConfig() const { return cliCmdRingConfig_; }
  const Qor::Ptr<SchanAccel::CmdRingStatus>& cliCmdRingStatus() const { return cliCmdRingStatus_; }
  const Qor::Ptr<SchanAccel::CmdRingConfig>& macAgingCmdRingConfig() const { return macAgingCmdRingConfig_; }
  const Qor::Ptr<SchanAccel::CmdRingStatus>& macAgingCmdRingStatus() const { return macAgingCmdRingStatus_; }
  const Qor::Ptr<SchanAccel::CmdRingConfig>& mmuFluDbCmdRingConfig() const { return mmuFluDbCmdRingConfig_; }
  const Qor::Ptr<SchanAccel::CmdRingStatus>& mmuFluDbCmdRingStatus() const { return mmuFluDbCmdRingStatus_; }
  const Qor::Ptr<SchanAccel::SchanAccelCmdRing>& cmdRing() const { return cmdRing_; }
  const Qor::Ptr<SchanAccel::SchanAccelCmdRing>& downloadCmdRing() const { return downloadCmdRing_; }
  const Qor::Ptr<SchanAccel::DownloadSm>& downloadSm() const { return downloadSm_; }
  const Qor::Ptr<SchanAccel::DownloadRequestSm>& downloadRequestSm() const { return downloadRequestSm_; }
  const Qor::Ptr<SchanAccel::HwShadow>& mactHwShadow() const { return mactHwShadow_; }
  const Qor::Ptr<MacShadowTable>& macShadowTable() const { return macShadowTable_; }
  const Qor::Ptr<MacShadowSm>& macShadowSm() const { return macShadowSm_; }
  const Qor::Ptr<Ixo::VXLAN::RemoteMacInfoDir>& remoteMacInfoDir() const { return remoteMacInfoDir_; }
  const Qor::Ptr<SchanAccel::CoprocessorStatus>& redownloadedCoprocessor() const { return redownloadedCoprocessor_; }
  U32 cmdRingSize() const { return cmdRingSize_; }
  U32 maxBatchSize() const { return maxBatchSize_; }
  const std::string& cmdRingDmaName() const { return cmdRingDmaName_; }
  const std::string& macTableDmaName() const { return macTableDmaName_; }
  const VornMactInfo& mactInfo() const { return mactInfo_; }
  const VornMactInfo& cliVornMactInfo() const { return cliVornMactInfo_; }

  // What the first coprocessor download makes.
  bool everDownloaded() const { return everDownloaded_; }
  const Qor::Ptr<VornMacAddrSmTestHelperOutput>& macAddrSmTestHelperOutput() const {
    return macAddrSmTestHelperOutput_;
  }
  void macAddrSmTestHelperOutputIs(const Qor::Ptr<VornMacAddrSmTestHelperOutput>& o) { macAddrSmTestHelperOutput_ = o; }
  const Qor::Ptr<VornMacAddrSmHelperBase>& macAddrSmHelper() const { return macAddrSmHelper_; }
  void macAddrSmHelperIs(const Qor::Ptr<VornMacAddrSmHelperBase>& h) { macAddrSmHelper_ = h; }
  const Qor::Ptr<Ixo::SwTunnelGroupIdManager>& swTunnelGroupIdManager() const { return swTunnelGroupIdManager_; }
  const Qor::Ptr<VornMactVxlanHelper>& vxlanHelper() const { return vxlanHelper_; }
  const Qor::Ptr<VornMacAddrSm>& macAddrSm() const { return macAddrSm_; }
  const Qor::Ptr<VornMacRouterMacProgrammingSm>& routerMacProgrammingSm() const { return routerMacProgrammingSm_; }
  const Qor::Ptr<Hardware::Vorn::RouterMacDir>& unionRouterMacDir() const { return unionRouterMacDir_; }
  const Qor::Ptr<VornMacRouterMacDirSm>& routerMacDirSm() const { return routerMacDirSm_; }
  const Qor::Ptr<VornMacRouterMacSm>& routerMacSm() const { return routerMacSm_; }
  const Qor::Ptr<VornMacAgingSm>& macAgingSm() const { return macAgingSm_; }
  const Qor::Ptr<MactPollerSmData>& mactPollerSmData() const { return mactPollerSmData_; }
  const Qor::Ptr<VornMacAddrPollHelper>& macAddrPollHelper() const { return macAddrPollHelper_; }
  const Qor::Ptr<VornMacFlushSm>& macFlushSm() const { return macFlushSm_; }
  const Qor::Ptr<VornMacOlpProcessorSm>& macOlpProcessorSm() const { return macOlpProcessorSm_; }
  const Qor::Ptr<VornMacAddrPollerSm>& macAddrPollerSm() const { return macAddrPollerSm_; }
  const Qor::Ptr<VornMacAddrSchanSm>& macAddrSchanSm() const { return macAddrSchanSm_; }
  const Qor::Ptr<VornMacMmuAccessFluDbSm>& mmuAccessFluDbSm() const { return mmuAccessFluDbSm_; }
  const Qor::Ptr<VornMactCliResponse>& cliResponse() const { return cliResponse_; }
  const Qor::Ptr<VornMacAddrPollHelper>& cliPollHelper() const { return cliPollHelper_; }
  const Qor::Ptr<AgentCommandSm>& agentCommandSm() const { return agentCommandSm_; }
  const Qor::Ptr<SchanAccel::CmdRingSm>& cmdRingSm() const { return cmdRingSm_; }
  const Qor::Ptr<VornMactParityHandlerSm>& macParityHandlerSm() const { return macParityHandlerSm_; }
  const Qor::Ptr<L2Rib::HostInput>& localDynamicHostTable() const { return localDynamicHostTable_; }
  const Qor::Ptr<L2Rib::SourceDirEntry>& localDynamicSde() const { return localDynamicSde_; }
  const Qor::Ptr<const L2Rib::HostOutput>& l2RibOutput() const { return l2RibOutput_; }

  // One row of the first download's creation: the attribute made and the identity of each
  // input it was given, in order (an entity's address, or an integer's value).
  struct CreationInput {
    const void* entity = nullptr;
    U64 value = 0;
    friend bool operator==(const CreationInput&, const CreationInput&) = default;
  };
  struct CreationRow {
    std::string attribute;
    std::vector<CreationInput> inputs;
  };
  const std::vector<CreationRow>& creationLog() const { return creationLog_; }

 private:
  class QorVornStatus : public Qor::Reactor<const Hardware::Vorn::Status> {
   public:
    QorVornStatus(AgentSm* owner, const Qor::Ptr<const Hardware::Vorn::Status>& s)
        : Qor::Reactor<const Hardware::Vorn::Status>(owner, s), owner_(owner) {}
    void onPortMapVersionNumber() override { owner_->handlePortMapVersion(); }
    void onNotifier() override { owner_->handlePortMapVersion(); }

   private:
    AgentSm* owner_;  // not owned
  };
  class QorRedundancyStatus : public Qor::Reactor<const Redundancy::RedundancyStatus> {
   public:
    QorRedundancyStatus(AgentSm* owner, const Qor::Ptr<const Redundancy::RedundancyStatus>& s)
        : Qor::Reactor<const Redundancy::RedundancyStatus>(owner, s), owner_(owner) {}
    void onProtocol() override { owner_->handleRedundancyMode(); }
    void onMode() override { owner_->handleRedundancyMode(); }
    void onSwitchoverStage(const std::string& stage) override { owner_->handleRedundancyMode(stage); }
    void onNotifier() override { owner_->handleRedundancyMode(); }

   private:
    AgentSm* owner_;  // not owned
  };
  class QorRedownloadClock : public Qor::ClockReactor {
   public:
    QorRedownloadClock(AgentSm* owner, const Qor::Ptr<const Qor::Clock>& clock)
        : Qor::ClockReactor(owner, clock), owner_(owner) {}
    void onTime() override {
      if (!zombie()) owner_->handleRedownloadClock();
    }
    void onNotifier() override { owner_->handleRedownloadClock(); }

   private:
    AgentSm* owner_;  // not owned
  };
  class QorDownloadedCoprocessor : public Qor::Reactor<SchanAccel::CoprocessorStatus> {
   public:
    QorDownloadedCoprocessor(AgentSm* owner, const Qor::Ptr<SchanAccel::CoprocessorStatus>& s)
        : Qor::Reactor<SchanAccel::CoprocessorStatus>(owner, s), owner_(owner) {}
    void onCoprocessor(const Qor::String8& name) override {
      if (!zombie()) owner_->handleDownloaded(name);
    }

   private:
    AgentSm* owner_;  // not owned
  };
  class QorRedownloadedCoprocessor : public Qor::Reactor<SchanAccel::CoprocessorStatus> {
   public:
    QorRedownloadedCoprocessor(AgentSm* owner, const Qor::Ptr<SchanAccel::CoprocessorStatus>& s)
        : Qor::Reactor<SchanAccel::CoprocessorStatus>(owner, s), owner_(owner) {}
    void onCoprocessor(const Qor::String8& name) override {
      if (!zombie()) owner_->handleRedownloadedCoprocessor(name);
    }

   private:
    AgentSm* owner_;  // not owned
  };
  class QorMacAddrPollerSm : public Qor::Reactor<VornMacAddrPollerSm> {
   public:
    QorMacAddrPollerSm(AgentSm* owner, const Qor::Ptr<VornMacAddrPollerSm>& p)
        : Qor::Reactor<VornMacAddrPollerSm>(owner, p), owner_(owner) {}
    void onFdbStatusWritable() override {
      if (!zombie()) owner_->handleFdbStatusWritable();
    }

   private:
    AgentSm* owner_;  // not owned
  };
  class QorAttachedCoprocessor : public Qor::Reactor<SchanAccel::CoprocessorStatus> {
   public:
    QorAttachedCoprocessor(AgentSm* owner, const Qor::Ptr<SchanAccel::CoprocessorStatus>& s)
        : Qor::Reactor<SchanAccel::CoprocessorStatus>(owner, s), owner_(owner) {}
    void onCoprocessor(const Qor::String8& name) override {
      if (!zombie()) owner_->handleAttachedCoprocessor(name);
    }

   private:
    AgentSm* owner_;  // not owned
  };

  // Both the agent has started and the redundancy state is active.
  bool redownloadGateOpen() const;
  // Steps of the start, in their order.
  void startTables();
  void startLagMachines();
  void startRingEntities();
  // Stops the start when a MAC table copy would get the name of the command ring's block;
  // tableNameGiven: the copies' name came from the environment.
  void refuseCollidingDmaNames(bool tableNameGiven) const;
  void startCmdRingBlock(U32 maxMacTableSize);
  void startShadowTable(U32 maxMacTableSize);
  void startDownloadMachinery();
  void startMacTableBlocks();
  void startRemoteMacInfoDir();
  void startShadowMachines();
  // Steps of the first download, in their order.
  void registerRingPairs();
  void createChildren();
  // Makes one row of the creation: records the inputs' identities, then slot = make(inputs...).
  template <class Slot, class Make, class... A>
  void createRow(const char* attribute, Slot& slot, Make&& make, const A&... inputs);
  // Copies cop's entry of downloadedCoprocessor into redownloadedCoprocessor.
  void copyDownloadedEntry(const Qor::String8& cop);

  AgentSmInputs inputs_;
  std::unique_ptr<QorVornStatus> qorVornStatus_;
  std::unique_ptr<QorRedundancyStatus> qorRedundancyStatus_;
  std::unique_ptr<QorRedownloadClock> qorRedownloadClock_;
  std::unique_ptr<QorDownloadedCoprocessor> qorDownloadedCoprocessor_;
  std::unique_ptr<QorRedownloadedCoprocessor> qorRedownloadedCoprocessor_;
  std::unique_ptr<QorAttachedCoprocessor> qorAttachedCoprocessor_;
  std::unique_ptr<QorMacAddrPollerSm> qorMacAddrPollerSm_;

  // Owned children, released in this order.
  Qor::Ptr<Ixo::IxoCommonSmData> acsd_;
  Qor::Ptr<IxoTypes::MacTable> macTableIn_;
  Qor::Ptr<MacAging> macAging_;
  Qor::Ptr<LagDestIdMapping> lagDestIdMapping_;
  Qor::Ptr<HostKeyTable> missingInFdbStatus_;
  Qor::Ptr<HostKeyTable> missingInShadowTable_;
  Qor::Ptr<MacHostTable> macHostTable_;
  Qor::Ptr<MacFlushTable> macFlushTable_;
  Qor::Ptr<MacFlushTable> pollerMacFlushTable_;
  Qor::Ptr<PendingMacTable> pendingLearnedRemoteMacTable_;
  Qor::Ptr<MactReqEnabledStatus> olpProcessorStatus_;
  Qor::Ptr<MactReqEnabledStatus> mmuAccessFluDbStatus_;
  Qor::Ptr<MactPollerStatus> pollerStatus_;
  Qor::Ptr<MactAgingRequest> agingRequest_;
  Qor::Ptr<IxoTypes::MacTable> routerMacTable_;
  Qor::Ptr<Mlag::HostTable> mlagHostTableAfterCodef_;
  Qor::Ptr<Mlag::HostTableCodef> mlagHostTableCodef_;
  Qor::Ptr<IntfHelperSm> intfHelperSm_;
  Qor::Ptr<Ixo::LagSm> lagSm_;
  Qor::Ptr<HelperLagSm> lagHelperSm_;
  Qor::Ptr<SchanAccel::CoprocessorStatus> attachedCoprocessor_;
  Qor::Ptr<SchanAccel::CoprocessorStatus> downloadedCoprocessor_;
  Qor::Ptr<SchanAccel::CmdRingConfig> cmdRingConfig_;
  Qor::Ptr<SchanAccel::CmdRingStatus> cmdRingStatus_;
  Qor::Ptr<SchanAccel::CmdRingConfig> eventFifoCmdRingConfig_;
  Qor::Ptr<SchanAccel::CmdRingStatus> eventFifoCmdRingStatus_;
  Qor::Ptr<SchanAccel::CmdRingConfig> flushCmdRingConfig_;
  Qor::Ptr<SchanAccel::CmdRingStatus> flushCmdRingStatus_;
  Qor::Ptr<SchanAccel::CmdRingConfig> pollerCmdRingConfig_;
  Qor::Ptr<SchanAccel::CmdRingStatus> pollerCmdRingStatus_;
  Qor::Ptr<SchanAccel::CmdRingConfig> cliCmdRingConfig_;
  Qor::Ptr<SchanAccel::CmdRingStatus> cliCmdRingStatus_;
  Qor::Ptr<SchanAccel::CmdRingConfig> macAgingCmdRingConfig_;
  Qor::Ptr<SchanAccel::CmdRingStatus> macAgingCmdRingStatus_;
  Qor::Ptr<SchanAccel::CmdRingConfig> mmuFluDbCmdRingConfig_;
  Qor::Ptr<SchanAccel::CmdRingStatus> mmuFluDbCmdRingStatus_;
  Qor::Ptr<SchanAccel::SchanAccelCmdRing> cmdRing_;
  Qor::Ptr<SchanAccel::SchanAccelCmdRing> downloadCmdRing_;
  Qor::Ptr<SchanAccel::DownloadSm> downloadSm_;
  Qor::Ptr<SchanAccel::DownloadRequestSm> downloadRequestSm_;
  Qor::Ptr<SchanAccel::HwShadow> mactHwShadow_;
  Qor::Ptr<MacShadowTable> macShadowTable_;
  Qor::Ptr<MacShadowSm> macShadowSm_;
  Qor::Ptr<Ixo::VXLAN::RemoteMacInfoDir> remoteMacInfoDir_;
  Qor::Ptr<SchanAccel::CoprocessorStatus> redownloadedCoprocessor_;
  Qor::Ptr<::Vorn::Interrupts::AgentInterruptData> mactInterruptData_;
  Qor::Ptr<::Vorn::Interrupts::VornHandlerSm> fapHandlerSm_;
  // Made by the first coprocessor download, in creation order.
  Qor::Ptr<L2Rib::HostInput> localDynamicHostTable_;
  Qor::Ptr<L2Rib::SourceDirEntry> localDynamicSde_;
  Qor::Ptr<const L2Rib::HostOutput> l2RibOutput_;
  Qor::Ptr<VornMacAddrSmTestHelperOutput> macAddrSmTestHelperOutput_;
  Qor::Ptr<VornMacAddrSmHelperBase> macAddrSmHelper_;
  Qor::Ptr<Ixo::SwTunnelGroupIdManager> swTunnelGroupIdManager_;
  Qor::Ptr<VornMactVxlanHelper> vxlanHelper_;
  Qor::Ptr<VornMacAddrSm> macAddrSm_;
  Qor::Ptr<VornMacRouterMacProgrammingSm> routerMacProgrammingSm_;
  Qor::Ptr<Hardware::Vorn::RouterMacDir> unionRouterMacDir_;
  Qor::Ptr<VornMacRouterMacDirSm> routerMacDirSm_;
  Qor::Ptr<VornMacRouterMacSm> routerMacSm_;
  Qor::Ptr<VornMacAgingSm> macAgingSm_;
  Qor::Ptr<MactPollerSmData> mactPollerSmData_;
  Qor::Ptr<VornMacAddrPollHelper> macAddrPollHelper_;
  Qor::Ptr<VornMacFlushSm> macFlushSm_;
  Qor::Ptr<VornMacOlpProcessorSm> macOlpProcessorSm_;
  Qor::Ptr<VornMacAddrPollerSm> macAddrPollerSm_;
  Qor::Ptr<VornMacAddrSchanSm> macAddrSchanSm_;
  Qor::Ptr<VornMacMmuAccessFluDbSm> mmuAccessFluDbSm_;
  Qor::Ptr<VornMactCliResponse> cliResponse_;
  Qor::Ptr<VornMacAddrPollHelper> cliPollHelper_;
  Qor::Ptr<AgentCommandSm> agentCommandSm_;
  Qor::Ptr<SchanAccel::CmdRingSm> cmdRingSm_;
  Qor::Ptr<VornMactParityHandlerSm> macParityHandlerSm_;
  std::vector<CreationRow> creationLog_;
  // Made by the first download for the ring state machine, its only holder once it exists.
  Qor::Ptr<SchanAccel::CmdRingConfigStatusPairs> pairsForRingSm_;

  // Set by the start; DMA memory is never released.
  U32 cmdRingSize_ = kDefaultCmdRingSize;
  U32 maxBatchSize_ = 0;
  std::string cmdRingDmaName_ = "VornMactCmdRing";
  std::string macTableDmaName_ = "VornMacTable";
  U64 cmdRingBytes_ = 0;         // R: the command ring's bytes in block 1
  U8* cmdRingBlock_ = nullptr;   // block 1, mapped; not owned
  U32 cmdRingBlockBus_ = 0;
  // The geometry of the MAC table copies (blocks 2 and 3).
  struct TableGeometry {
    bool simulation = false;
    U32 hwTableChunkSize = 2048;
    U32 dmaMemChunks = 0;
    U64 dmaMemSize = 0;
  };
  TableGeometry geometry_;
  Qor::Ptr<SchanAccel::DownloadRequestResponsePairs> downloadPairs_;  // handed to the download machine
  VornMactInfo mactInfo_;
  VornMactInfo cliVornMactInfo_;

  bool agentStarted_ = false;
  bool everDownloaded_ = false;
  bool initialized_ = false;
  Qor::Seconds redownloadClockQuantum_ = 1.0;
  Qor::Seconds quietPeriod_ = 900.0;
  VornMactAgent* vornMactAgent_;  // not owned: the agent owns this machine
};

}  // namespace Hardware::VornMact
