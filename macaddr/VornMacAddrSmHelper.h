// The chip helper on the hardware path: host entries are published in macTableIn and queued
// as pending writes in macHostTable (drained by the MAC writer), flush requests are queued in
// macFlushTable (run by the flush chain after the next poll), the aging time goes to
// macAging and the learning switch to macLearningDir. No reactors, no timers: every operation
// completes within the caller's turn.
#pragma once

#include "agent/VornMactInfo.h"
#include "macaddr/MacHostTable.h"
#include "macaddr/VornDestination.h"
#include "macaddr/VornMacAddrSmHelperBase.h"
#include "platform/ixo/MacTable.h"
#include "platform/schanaccel/CmdRingConfig.h"
#include "platform/state/HardwareVorn.h"
#include "poller/LagDestIdMapping.h"
#include "poller/MacAging.h"
#include "poller/MacFlushTable.h"

namespace Hardware::VornMact {

class VornMacAddrSmHelper : public VornMacAddrSmHelperBase {
 public:
  // Which queued flush requests a new request covers, by the new request's shape.
  enum class FlushPurge : U8 { none, sameVlan, sameDest, everything };
  struct FlushRule {
    bool allVlans;  // VLAN 0 or -1
    bool anyDest;   // the null destination
    FlushPurge purge;
  };
  static constexpr FlushRule kFlushRules[] = {
      {false, true, FlushPurge::sameVlan},
      {false, false, FlushPurge::none},
      {true, true, FlushPurge::everything},
      {true, false, FlushPurge::sameDest},
  };
  static FlushPurge flushPurge(bool allVlans, bool anyDest);

  VornMacAddrSmHelper(Qor::Name name, const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable,
                      const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                      const Qor::Ptr<const Bridging::Status>& bridgingStatus, const Qor::Ptr<MacShadowTable>& shadowTable,
                      const Qor::Ptr<HostKeyTable>& missingInFdbStatus,
                      const Qor::Ptr<HostKeyTable>& missingInShadowTable, const Qor::Ptr<MacAging>& macAging,
                      const Qor::Ptr<MacHostTable>& macHostTable, const Qor::Ptr<MacFlushTable>& macFlushTable,
                      const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig, const VornMactInfo& mactInfo,
                      const Qor::Ptr<const LagDestIdMapping>& lagDestIdMapping,
                      const Qor::Ptr<IxoTypes::MacTable>& macTableIn,
                      const Qor::Ptr<Hardware::Vorn::Feature::MacLearning>& macLearningDir);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacAddrSmHelper"; }

  void hwInit() override;
  // Flushes the LAG's recorded destination in every VLAN; a LAG without a usable recorded
  // destination is refused (traced).
  void removeLag(Ovix::IntfId lag) override;
  void configureAgingTime(S32 agingTime) override;
  void enableLearning(Ovix::IntfId intf, bool enable) override;
  void showL2TableAll(U32 socket) override;
  void verifyLearning(Ovix::IntfId intf, bool enable) override;
  U32 getMaxRemoteMacs() override;
  void updateMacAddrTableIn(const Bridging::MacVlanPair& key, Ovix::IntfId intf, Bridging::EntryType entryType,
                            U16 tunnelId, bool add) override;
  // Queues an insert; the null destination stops the process.
  void addMac(const Ovix::EthAddr& macaddr, U32 vlanId, const Hardware::Vorn::DestinationId& destId,
              Bridging::EntryType entryType) override;
  void removeMac(const Ovix::EthAddr& macaddr, U32 vlanId, Bridging::EntryType entryType) override;
  // A LAG id above the chip status's maxLagId, or above the LAG id mask of its LAG mode, gives
  // the null destination.
  Hardware::Vorn::DestinationId destIdFromLagDestId(const Hardware::Vorn::LagDestinationId& lagDestId) override;
  Hardware::Vorn::DestinationId destIdFromIntf(Ovix::IntfId intf) override;
  // Queues one flush request after dropping the queued ones it covers.
  void flushVlanDest(S32 vlanId, const Hardware::Vorn::DestinationId& destId) override;

  const Qor::Ptr<MacAging>& macAging() const { return macAging_; }
  const Qor::Ptr<MacHostTable>& macHostTable() const { return macHostTable_; }
  const Qor::Ptr<MacFlushTable>& macFlushTable() const { return macFlushTable_; }
  const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig() const { return cmdRingConfig_; }
  const VornMactInfo& mactInfo() const { return mactInfo_; }
  const Qor::Ptr<const LagDestIdMapping>& lagDestIdMapping() const { return lagDestIdMapping_; }
  const Qor::Ptr<IxoTypes::MacTable>& macTableIn() const { return macTableIn_; }
  const Qor::Ptr<Hardware::Vorn::Feature::MacLearning>& macLearningDir() const { return macLearningDir_; }

 private:
  // Queues a write of its key. A queued type-8 insert that the write replaces will never be
  // sent, so its pending remote mark goes, unless the new write is a type-8 insert itself.
  void queueHostEntry(const MacHostEntry& entry);

  Qor::Ptr<MacAging> macAging_;
  Qor::Ptr<MacHostTable> macHostTable_;
  Qor::Ptr<MacFlushTable> macFlushTable_;
  Qor::Ptr<SchanAccel::CmdRingConfig> cmdRingConfig_;
  VornMactInfo mactInfo_;
  Qor::Ptr<const LagDestIdMapping> lagDestIdMapping_;
  Qor::Ptr<IxoTypes::MacTable> macTableIn_;
  Qor::Ptr<Hardware::Vorn::Feature::MacLearning> macLearningDir_;
  // This helper's own LAG rule for destIdFromIntf, made once: every host add asks for it.
  LagDestIdRule lagDestIdRule_;
};

}  // namespace Hardware::VornMact
