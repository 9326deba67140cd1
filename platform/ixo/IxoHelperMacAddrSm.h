// The chip helper interface of the forwarding-abstraction layer's MAC address state machine:
// the machine decides which hosts belong in the hardware and calls these operations. Every
// default is harmless: host adds answer added and program nothing, flushes and verifications
// do nothing, handleLinkStateAtInit is false and getMaxRemoteMacs 0.
#pragma once

#include "platform/ixo/IxoNextHopId.h"
#include "platform/ixo/TableAddStatus.h"
#include "platform/ovix/IntfId.h"
#include "platform/qor/Entity.h"
#include "platform/state/BridgingEntryType.h"
#include "platform/state/BridgingTypes.h"

namespace IxoHelper {

class IxoHelperMacAddrSm : public Qor::Entity {
 public:
  using TableAddStatus = IxoTypes::TableAddStatus;

  explicit IxoHelperMacAddrSm(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "IxoHelper::IxoHelperMacAddrSm"; }

  virtual void hwInit() {}
  virtual TableAddStatus addHost(const Bridging::MacVlanPair& /*key*/, Ovix::IntfId /*intf*/, U16 /*tunnelId*/,
                                 bool /*movedToLocal*/, Bridging::EntryType /*entryType*/) {
    return TableAddStatus::added;
  }
  virtual TableAddStatus addLearntLocalAndRemoveRemoteHost(const Bridging::MacVlanPair& /*key*/, Ovix::IntfId /*intf*/,
                                                           Bridging::EntryType /*entryType*/) {
    return TableAddStatus::added;
  }
  virtual TableAddStatus removeHost(const Bridging::MacVlanPair& /*key*/, Bridging::EntryType /*entryType*/) {
    return TableAddStatus::added;
  }
  virtual TableAddStatus addRemoteHost(const Bridging::MacVlanPair& /*key*/, Ovix::IntfId /*intf*/,
                                       Ixo::IxoNextHopId /*nextHopId*/, U16 /*tunnelId*/, bool /*movedToRemote*/,
                                       Bridging::EntryType /*entryType*/, bool /*isUpdate*/) {
    return TableAddStatus::added;
  }
  virtual bool handleLinkStateAtInit() const { return false; }
  virtual void flushVlanPort(S32 /*vlanId*/, Ovix::IntfId /*intf*/) {}
  virtual void flushVlan(U16 /*vlanId*/) {}
  virtual void flushVlanLag(S32 /*vlanId*/, Ovix::IntfId /*intf*/) {}
  virtual void flushAll() {}
  virtual void removeLag(Ovix::IntfId /*lag*/) {}
  virtual void configureAgingTime(S32 /*agingTime*/) {}
  virtual void enableLearning(Ovix::IntfId /*intf*/, bool /*enable*/) {}
  virtual void enableLearningOnVlan(U16 /*vlanId*/, bool /*enable*/) {}
  virtual void handleVlanDelete(U16 /*vlanId*/) {}
  virtual void showL2TableAll(U32 /*socket*/) {}
  virtual void handleVerify() {}
  virtual void verifyLearning(Ovix::IntfId /*intf*/, bool /*enable*/) {}
  virtual void verifyLearningOnVlan(U16 /*vlanId*/, bool /*enable*/) {}
  virtual void verifyRemoteHost(const Bridging::MacVlanPair& /*key*/, Ixo::IxoNextHopId /*nextHopId*/) {}
  virtual void verifyNumRemoteHost(U32 /*count*/) {}
  virtual void handleParityEvent() {}
  virtual U32 getMaxRemoteMacs() { return 0; }
  virtual void returnAssertIs(bool /*status*/) {}
};

}  // namespace IxoHelper
