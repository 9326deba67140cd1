// The chip system status ("hardware/vorn/system/status/vorn"): the chips of the system, their
// ids and revisions, the port map, system ports and LAG destinations.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/vorn/ChipTable.h"
#include "platform/vorn/DestinationId.h"

namespace Hardware::Vorn {

// The member id of an active member of a LAG; kNoLagMemberId for an interface that is not one.
using LagMemberId = U16;
inline constexpr LagMemberId kNoLagMemberId = 0x100;

class Status : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onPortMapValid() {}
    virtual void onPortMapVersionNumber() {}
    virtual void onMacTableUpdater() {}
    virtual void onOldestFapInSystem() {}
    virtual void onFapId(const std::string& /*chip*/) {}
    virtual void onFapRevMajor(const std::string& /*chip*/) {}
    virtual void onSystemPhyPortId(const Ovix::IntfId&) {}
    virtual void onLagStatus(const Ovix::IntfId&) {}
    virtual void onLagMemberId(const Ovix::IntfId& /*lag*/, const Ovix::IntfId& /*member*/) {}
    virtual void onSlotInfo(const std::string& /*slot*/) {}
    virtual void onSlotFapType(const std::string& /*slot*/) {}
  };

  explicit Status(Qor::Name name = "vorn");
  const char* fwkType() const override { return "Hardware::Vorn::Status"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  bool portMapValid() const { return portMapValid_; }
  void portMapValidIs(bool v) { Qor::assignAndNotify(portMapValid_, v, notifiees_, &Notifiee::onPortMapValid); }
  U32 portMapVersionNumber() const { return portMapVersionNumber_; }
  void portMapVersionNumberIs(U32 v) {
    Qor::assignAndNotify(portMapVersionNumber_, v, notifiees_, &Notifiee::onPortMapVersionNumber);
  }
  U32 maxMacTableSize() const { return maxMacTableSize_; }
  void maxMacTableSizeIs(U32 v) { maxMacTableSize_ = v; }
  U32 maxRemoteMacs() const { return maxRemoteMacs_; }
  void maxRemoteMacsIs(U32 v) { maxRemoteMacs_ = v; }
  FapType oldestFapInSystem() const { return oldestFapInSystem_; }
  void oldestFapInSystemIs(FapType v) {
    Qor::assignAndNotify(oldestFapInSystem_, v, notifiees_, &Notifiee::onOldestFapInSystem);
  }
  LagMode lagMode() const { return lagMode_; }
  void lagModeIs(LagMode v) { lagMode_ = v; }
  // The largest LAG id the system uses; a polled LAG destination above it is out of range.
  U32 maxLagId() const { return maxLagId_; }
  void maxLagIdIs(U32 v) { maxLagId_ = v; }
  // FEC indexes follow the revision major of the oldest chip, not its FAP type.
  bool fecIndexByRevMajor() const { return fecIndexByRevMajor_; }
  void fecIndexByRevMajorIs(bool v) { fecIndexByRevMajor_ = v; }
  // The chip that updates the MAC table (empty when none is chosen).
  const std::string& macTableUpdater() const { return macTableUpdater_; }
  void macTableUpdaterIs(const std::string& v) {
    Qor::assignAndNotify(macTableUpdater_, v, notifiees_, &Notifiee::onMacTableUpdater);
  }

  // Chip name to 16-bit chip id (low 8 bits are the FapId); a missing name gives 0.
  const Qor::OrderedMap<std::string, U16>& fapId() const { return fapId_; }
  U16 fapId(const std::string& chip) const { return fapId_.value(chip); }
  void fapIdIs(const std::string& chip, U16 id) { fapId_.set(chip, id); }
  void fapIdDel(const std::string& chip) { fapId_.del(chip); }
  // The chip name of a FapId (empty when unknown).
  std::string fapName(U8 fapId) const;
  // Chip name to revision major; a missing name gives majorUnknown_.
  const Qor::OrderedMap<std::string, FapRevMajor>& fapRevMajor() const { return fapRevMajor_; }
  FapRevMajor fapRevMajor(const std::string& chip) const { return fapRevMajor_.value(chip); }
  void fapRevMajorIs(const std::string& chip, FapRevMajor m) { fapRevMajor_.set(chip, m); }

  // Slot name to the 16-bit chip id of the slot's chip (low 8 bits are the FapId); a slot that
  // is not listed has no chip.
  const Qor::OrderedMap<std::string, U32>& slotInfo() const { return slotInfo_; }
  const U32* slotInfo(const std::string& slot) const { return slotInfo_.find(slot); }
  void slotInfoIs(const std::string& slot, U32 chipId) { slotInfo_.set(slot, chipId); }
  void slotInfoDel(const std::string& slot) { slotInfo_.del(slot); }
  // Slot name to the FAP type of its chip; a missing slot gives fapTypeUnknown_.
  const Qor::OrderedMap<std::string, FapType>& slotFapType() const { return slotFapType_; }
  FapType slotFapType(const std::string& slot) const { return slotFapType_.value(slot); }
  void slotFapTypeIs(const std::string& slot, FapType t) { slotFapType_.set(slot, t); }

  // Interface to 16-bit system port id; a missing interface gives kNoSystemPhyPortId (4096).
  const Qor::HashMap<Ovix::IntfId, U16>& systemPhyPortId() const { return systemPhyPortId_; }
  U16 systemPhyPortId(const Ovix::IntfId& i) const { return systemPhyPortId_.value(i); }
  void systemPhyPortIdIs(const Ovix::IntfId& i, U16 id);
  void systemPhyPortIdDel(const Ovix::IntfId& i) { systemPhyPortIdIs(i, kNoSystemPhyPortId); }
  // The interface of a system port id, the one written last (null when none).
  const Ovix::IntfId* intfOfSystemPhyPortId(U16 id) const;
  // Interface to its LAG destination; a missing interface gives the default destination.
  const Qor::HashMap<Ovix::IntfId, LagDestinationId>& lagStatus() const { return lagStatus_; }
  const LagDestinationId* lagStatus(const Ovix::IntfId& i) const { return lagStatus_.find(i); }
  void lagStatusIs(const Ovix::IntfId& i, const LagDestinationId& d) { lagStatus_.set(i, d); }
  // A LAG that goes takes its members with it, without a member notification.
  void lagStatusDel(const Ovix::IntfId& i) {
    lagMemberId_.erase(i);
    lagStatus_.del(i);
  }
  // The active members of a LAG with their member ids; writing kNoLagMemberId removes one.
  LagMemberId lagMemberId(const Ovix::IntfId& lag, const Ovix::IntfId& member) const;
  U32 lagMemberCount(const Ovix::IntfId& lag) const;
  void lagMemberIdIs(const Ovix::IntfId& lag, const Ovix::IntfId& member, LagMemberId id);
  void lagMemberIdDel(const Ovix::IntfId& lag, const Ovix::IntfId& member) { lagMemberIdIs(lag, member, kNoLagMemberId); }

 private:
  bool portMapValid_ = false;
  U32 portMapVersionNumber_ = 0;
  U32 maxMacTableSize_ = 262144;
  U32 maxRemoteMacs_ = 16384;
  FapType oldestFapInSystem_ = fapTypeGen4_;
  LagMode lagMode_ = LagMode::lagMode0;
  U32 maxLagId_ = 1023;
  bool fecIndexByRevMajor_ = false;
  std::string macTableUpdater_;
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<std::string, U16> fapId_;
  Qor::OrderedMap<std::string, FapRevMajor> fapRevMajor_;
  Qor::HashMap<Ovix::IntfId, U16> systemPhyPortId_;
  Qor::HashMap<Ovix::IntfId, LagDestinationId> lagStatus_;
  Qor::OrderedMap<std::string, U32> slotInfo_;
  Qor::OrderedMap<std::string, FapType> slotFapType_;
  std::unordered_map<U16, Ovix::IntfId> intfOfSystemPhyPortId_;
  std::unordered_map<Ovix::IntfId, std::unordered_map<Ovix::IntfId, LagMemberId>> lagMemberId_;
};

// The FAP mask type of one chip of the status (0 for an unknown chip or revision).
FapMaskType getFapMaskType(const Status& status, const std::string& chip);
FapMaskType getFapMaskType(const Status& status, U8 fapId);
// The largest value of fn over the revision majors of the status's chips (0 when none).
// fapType 0 means every chip.
U32 maxForFapRevMajors(const Status& status, FapType fapType, const std::function<U32(const FapRevMajor&)>& fn);

}  // namespace Hardware::Vorn
