// The chip helper's host operations for the Vorn chips. Each host add or remove publishes the
// entry through updateMacAddrTableIn, queues the hardware write through addMac or removeMac
// and updates the shadow table, in that order, within the caller's turn. The operations that
// reach the hardware path (the six added virtuals) do nothing here: the hardware helper and
// the test helper give them their meaning. Flushes by interface resolve the destination and
// queue through flushVlanDest.
#pragma once

#include "macaddr/HostKeyTable.h"
#include "macaddr/PendingMacTable.h"
#include "platform/ixo/IxoHelperMacAddrSm.h"
#include "platform/state/BridgingStatus.h"
#include "platform/vorn/DestinationId.h"
#include "platform/vorn/Status.h"
#include "shadow/MacShadowTable.h"

namespace Hardware::VornMact {

class VornMacAddrSmHelperBase : public IxoHelper::IxoHelperMacAddrSm {
 public:
  VornMacAddrSmHelperBase(Qor::Name name, const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable,
                          const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                          const Qor::Ptr<const Bridging::Status>& bridgingStatus,
                          const Qor::Ptr<MacShadowTable>& shadowTable,
                          const Qor::Ptr<HostKeyTable>& missingInFdbStatus,
                          const Qor::Ptr<HostKeyTable>& missingInShadowTable);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacAddrSmHelperBase"; }

  // Answers notAdded, writing nothing, when the interface has no destination or the entry
  // type is invalid. The empty interface programs a drop entry, for configured entry types only.
  TableAddStatus addHost(const Bridging::MacVlanPair& key, Ovix::IntfId intf, U16 tunnelId, bool movedToLocal,
                         Bridging::EntryType entryType) override;
  // Traces only.
  TableAddStatus addLearntLocalAndRemoveRemoteHost(const Bridging::MacVlanPair& key, Ovix::IntfId intf,
                                                   Bridging::EntryType entryType) override;
  TableAddStatus removeHost(const Bridging::MacVlanPair& key, Bridging::EntryType entryType) override;
  // A remote entry behind "Vxlan1" with the FEC of its next hop. The destination is computed
  // and checked before anything is written; a next hop whose FEC is 0xFFFF is refused.
  TableAddStatus addRemoteHost(const Bridging::MacVlanPair& key, Ovix::IntfId intf, Ixo::IxoNextHopId nextHopId,
                               U16 tunnelId, bool movedToRemote, Bridging::EntryType entryType, bool isUpdate) override;
  bool handleLinkStateAtInit() const override { return true; }
  void flushVlanPort(S32 vlanId, Ovix::IntfId intf) override;
  void flushVlan(U16 vlanId) override;
  void flushVlanLag(S32 vlanId, Ovix::IntfId intf) override;
  void flushAll() override;
  // The consistency audit of the bridging status's learned hosts against the shadow table;
  // each run starts from empty result sets.
  void handleVerify() override;

  virtual void updateMacAddrTableIn(const Bridging::MacVlanPair& key, Ovix::IntfId intf, Bridging::EntryType entryType,
                                    U16 tunnelId, bool add);
  virtual void addMac(const Ovix::EthAddr& macaddr, U32 vlanId, const Hardware::Vorn::DestinationId& destId,
                      Bridging::EntryType entryType);
  virtual void removeMac(const Ovix::EthAddr& macaddr, U32 vlanId, Bridging::EntryType entryType);
  virtual Hardware::Vorn::DestinationId destIdFromLagDestId(const Hardware::Vorn::LagDestinationId& lagDestId);
  virtual Hardware::Vorn::DestinationId destIdFromIntf(Ovix::IntfId intf);
  virtual void flushVlanDest(S32 vlanId, const Hardware::Vorn::DestinationId& destId);

  // The VXLAN tunnel interface flushes every FEC destination; any other interface its own
  // destination, or nothing (traced) when it has none.
  void flushVlanDestIntf(S32 vlanId, Ovix::IntfId intf);

  // The FEC destination of a next hop: the drop next hop gives the drop FEC index; the invalid
  // and unprogrammed next hops stop; any other id is the FEC index (range-checked).
  Hardware::Vorn::DestinationId destIdFromNextHopId(Ixo::IxoNextHopId nextHopId) const;

  const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable() const { return pendingLearnedRemoteMacTable_; }
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  const Qor::Ptr<const Bridging::Status>& bridgingStatus() const { return bridgingStatus_; }
  const Qor::Ptr<MacShadowTable>& shadowTable() const { return shadowTable_; }
  const Qor::Ptr<HostKeyTable>& missingInFdbStatus() const { return missingInFdbStatus_; }
  const Qor::Ptr<HostKeyTable>& missingInShadowTable() const { return missingInShadowTable_; }

 private:
  void addToShadow(const Bridging::MacVlanPair& key, const Hardware::Vorn::DestinationId& destId,
                   Bridging::EntryType entryType);

  Qor::Ptr<PendingMacTable> pendingLearnedRemoteMacTable_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<const Bridging::Status> bridgingStatus_;
  Qor::Ptr<MacShadowTable> shadowTable_;
  Qor::Ptr<HostKeyTable> missingInFdbStatus_;
  Qor::Ptr<HostKeyTable> missingInShadowTable_;
};

}  // namespace Hardware::VornMact
