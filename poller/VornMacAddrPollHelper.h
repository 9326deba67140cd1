// Reads one chip's hardware MAC table back: asks the chip, over its command ring, to copy every
// chunk of the table into a DMA table copy, checks each traversal's response and decodes the
// copy into a VornMacTable, recording a flush request for each stale destination it finds.
//
// It has no reactor or timer: its owner calls enqueuePollRequest to start a poll and
// handleCmdRingStatus when the ring status's completed version advances, and watches
// completedVersion, which changes once a poll has been decoded. One poll at a time: the copy
// is shared by every poll of this helper, so a second poll in flight would overwrite the
// records of the first before they are decoded (pollInFlight tells the owner).
#pragma once

#include <map>

#include "agent/VornMactInfo.h"
#include "commands/MactCmdType.h"
#include "commands/MactPollerStatus.h"
#include "platform/qor/Notifier.h"
#include "platform/qor/Ptr.h"
#include "platform/schanaccel/CmdRingConfig.h"
#include "platform/schanaccel/CmdRingStatus.h"
#include "platform/schanaccel/FapId.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/Routing.h"
#include "platform/vorn/Status.h"
#include "poller/LagDestIdMapping.h"
#include "poller/MacFlushTable.h"
#include "poller/MactPollerSmData.h"
#include "poller/VornMacTable.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace Hardware::VornMact {

class VornMacAddrPollHelper : public Qor::PtrInterface {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onCompletedVersion() {}
  };

  // pollerMacFlushTable may be null: the decode then records no flush request.
  VornMacAddrPollHelper(const VornMactInfo& mactInfo, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                        const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                        const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                        const Qor::Ptr<const LagDestIdMapping>& lagDestIdMapping,
                        const Qor::Ptr<const Bridging::Config>& bridgingConfig,
                        const Qor::Ptr<const Routing::RoutingInfo>& routingInfo,
                        const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info,
                        const Qor::Ptr<MactPollerSmData>& mactPollerSmData,
                        const Qor::Ptr<MacFlushTable>& pollerMacFlushTable,
                        const Qor::Ptr<MactPollerStatus>& pollerStatus);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacAddrPollHelper"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Starts one poll of the chip fapId into macTable (emptied and marked complete here): one
  // traversal per chunk, highest first, enqueued as one batch.
  void enqueuePollRequest(SchanAccel::FapId fapId, const Qor::Ptr<VornMacTable>& macTable, MactCmdType cmdType);
  // Checks and decodes every command list the ring reports completed.
  void handleCmdRingStatus();
  // Decodes chunks nChunks down to 1 of the copy, as the chip fapId wrote them.
  void handleHwTablePollResponse(SchanAccel::FapId fapId, U32 nChunks);
  void clearPolledRecords(U32 nChunks);
  MactCmdType defaultPollType() const;
  // A poll was enqueued whose completion has not been decoded yet.
  bool pollInFlight() const { return cmdRingConfig_->enqueueVersion() > completedVersion_; }

  const VornMactInfo& mactInfo() const { return mactInfo_; }
  const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig() const { return cmdRingConfig_; }
  const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus() const { return cmdRingStatus_; }
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  const Qor::Ptr<const LagDestIdMapping>& lagDestIdMapping() const { return lagDestIdMapping_; }
  const Qor::Ptr<const Bridging::Config>& bridgingConfig() const { return bridgingConfig_; }
  const Qor::Ptr<const Routing::RoutingInfo>& routingInfo() const { return routingInfo_; }
  const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info() const { return routing6Info_; }
  const Qor::Ptr<MactPollerSmData>& mactPollerSmData() const { return mactPollerSmData_; }
  const Qor::Ptr<MacFlushTable>& pollerMacFlushTable() const { return pollerMacFlushTable_; }
  const Qor::Ptr<MactPollerStatus>& pollerStatus() const { return pollerStatus_; }
  const Qor::Ptr<VornMacTable>& macTable() const { return macTable_; }
  // Chunk number to the records the chip wrote for it in the last completed poll.
  const std::map<U32, U32>& dmaEntries() const { return dmaEntries_; }
  U64 completedVersion() const { return completedVersion_; }

 private:
  void handleCmdList(const SchanAccel::SchanCmds& cmds);
  // The records of chunk c that lie in the copy: the chip's count, bounded by the chunk's
  // area and by the copy.
  U32 boundedCount(U32 chunk, U32 wrote) const;
  void completedVersionIs(U64 v);

  mutable Qor::NotifierList<Notifiee> notifiees_;
  VornMactInfo mactInfo_;
  Qor::Ptr<SchanAccel::CmdRingConfig> cmdRingConfig_;
  Qor::Ptr<SchanAccel::CmdRingStatus> cmdRingStatus_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<const LagDestIdMapping> lagDestIdMapping_;
  Qor::Ptr<const Bridging::Config> bridgingConfig_;
  Qor::Ptr<const Routing::RoutingInfo> routingInfo_;
  Qor::Ptr<const Routing6::RoutingInfo> routing6Info_;
  Qor::Ptr<MactPollerSmData> mactPollerSmData_;
  Qor::Ptr<MacFlushTable> pollerMacFlushTable_;
  Qor::Ptr<MactPollerStatus> pollerStatus_;
  Qor::Ptr<VornMacTable> macTable_;
  std::map<U32, U32> dmaEntries_;
  U64 completedVersion_ = 0;
};

// The chip type of a chip of the status: that of its FAP mask type.
Hardware::ChipType chipTypeOfFap(const Hardware::Vorn::Status& vornStatus, SchanAccel::FapId fapId);

}  // namespace Hardware::VornMact
