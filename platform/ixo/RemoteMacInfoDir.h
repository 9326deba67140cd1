// The remote MAC information of the VXLAN machines: the remote host tables, reference counts,
// tunnel information, VNI information and event counters, each a named child made by its
// creator, and the up flag of each VXLAN tunnel interface.
#pragma once

#include "platform/ixo/IxoVniInfo.h"
#include "platform/ixo/ReceivedHostTable.h"
#include "platform/ixo/VxlanHostTable.h"
#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Ixo::VXLAN {

// A sub-table whose content only the VXLAN machines read.
class RemoteMacInfoTable final : public Qor::Entity {
 public:
  explicit RemoteMacInfoTable(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "Ixo::VXLAN::RemoteMacInfoTable"; }
};

// Child slots start null and are filled by their creators, while the vtiUp map belongs to the
// directory itself. Several children share the type RemoteMacInfoTable, so only the slot and the
// name tell them apart.
class RemoteMacInfoDir final : public Qor::Entity {
 public:
  // Only changes of the vtiUp map are announced here. Making or replacing a child notifies nobody,
  // so a reader that needs a child must have it created first or look again later.
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onVtiUp(const Ovix::IntfId&) {}
  };

  // The callback captures this, which ties the map to this object. The final false is what
  // vtiUp(vti) returns for an interface that was never set.
  explicit RemoteMacInfoDir(Qor::Name name)
      : Qor::Entity(std::move(name)),
        vtiUp_([this](const Ovix::IntfId& v) { notifiees_.notify(&Notifiee::onVtiUp, v); }, false) {}
  const char* fwkType() const override { return "Ixo::VXLAN::RemoteMacInfoDir"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Creators: keep the child when it has the given name, else make one by that name.
  const Qor::Ptr<HostTable>& hostTableIs(const Qor::Name& n) { return childIs(hostTable_, n); }
  const Qor::Ptr<RemoteMacInfoTable>& hostStatusTableIs(const Qor::Name& n) { return childIs(hostStatusTable_, n); }
  const Qor::Ptr<ReceivedHostTable>& receivedHostTableIs(const Qor::Name& n) { return childIs(receivedHostTable_, n); }
  const Qor::Ptr<RemoteMacInfoTable>& nextHopIdRefcountTableIs(const Qor::Name& n) {
    return childIs(nextHopIdRefcountTable_, n);
  }
  const Qor::Ptr<RemoteMacInfoTable>& vlanRefcountTableIs(const Qor::Name& n) { return childIs(vlanRefcountTable_, n); }
  const Qor::Ptr<RemoteMacInfoTable>& tunnelInfoDirIs(const Qor::Name& n) { return childIs(tunnelInfoDir_, n); }
  const Qor::Ptr<RemoteMacInfoTable>& tunnelLearnEventIs(const Qor::Name& n) { return childIs(tunnelLearnEvent_, n); }
  const Qor::Ptr<IxoVniInfo>& vniInfoIs(const Qor::Name& n) { return childIs(vniInfo_, n); }
  const Qor::Ptr<RemoteMacInfoTable>& remoteMacFlushReqTableIs(const Qor::Name& n) {
    return childIs(remoteMacFlushReqTable_, n);
  }
  const Qor::Ptr<RemoteMacInfoTable>& eventCountsIs(const Qor::Name& n) { return childIs(eventCounts_, n); }

  // This and the other child getters return null until the matching creator has run; they never
  // make the child. The reference is to the slot itself, so a later creator call with another name
  // changes what it shows. Copy the Ptr to keep hold of one particular child.
  const Qor::Ptr<HostTable>& hostTable() const { return hostTable_; }
  const Qor::Ptr<RemoteMacInfoTable>& hostStatusTable() const { return hostStatusTable_; }
  const Qor::Ptr<ReceivedHostTable>& receivedHostTable() const { return receivedHostTable_; }
  const Qor::Ptr<RemoteMacInfoTable>& nextHopIdRefcountTable() const { return nextHopIdRefcountTable_; }
  const Qor::Ptr<RemoteMacInfoTable>& vlanRefcountTable() const { return vlanRefcountTable_; }
  const Qor::Ptr<RemoteMacInfoTable>& tunnelInfoDir() const { return tunnelInfoDir_; }
  const Qor::Ptr<RemoteMacInfoTable>& tunnelLearnEvent() const { return tunnelLearnEvent_; }
  const Qor::Ptr<IxoVniInfo>& vniInfo() const { return vniInfo_; }
  const Qor::Ptr<RemoteMacInfoTable>& remoteMacFlushReqTable() const { return remoteMacFlushReqTable_; }
  const Qor::Ptr<RemoteMacInfoTable>& eventCounts() const { return eventCounts_; }

  // Up flag per VXLAN tunnel interface; an absent interface reads as down.
  const Qor::OrderedMap<Ovix::IntfId, bool>& vtiUp() const { return vtiUp_; }
  bool vtiUp(const Ovix::IntfId& vti) const { return vtiUp_.value(vti); }
  // Storing false reads back through vtiUp(vti) just as an absent interface does; only the whole
  // map can show a difference between the two.
  void vtiUpIs(const Ovix::IntfId& vti, bool up) { vtiUp_.set(vti, up); }

 private:
  // Shared body of the creators. With an empty slot, the name "a" makes a child; "a" again returns
  // that same child with its content; "b" then puts a new, empty child in the slot. The directory
  // drops its reference to the old one, and holders of their own Ptr stay on it. T must be
  // constructible from a name alone.
  template <class T>
  static const Qor::Ptr<T>& childIs(Qor::Ptr<T>& slot, const Qor::Name& name) {
    // The null test has to come first, because the name comparison dereferences the slot.
    if (!slot || slot->name() != name) slot = Qor::makePtr<T>(name);
    return slot;
  }

  // Declared ahead of vtiUp_, whose callback reaches it, so it is built first and destroyed last.
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::Ptr<HostTable> hostTable_;
  Qor::Ptr<RemoteMacInfoTable> hostStatusTable_;
  Qor::Ptr<ReceivedHostTable> receivedHostTable_;
  Qor::Ptr<RemoteMacInfoTable> nextHopIdRefcountTable_;
  Qor::Ptr<RemoteMacInfoTable> vlanRefcountTable_;
  Qor::Ptr<RemoteMacInfoTable> tunnelInfoDir_;
  Qor::Ptr<RemoteMacInfoTable> tunnelLearnEvent_;
  Qor::Ptr<IxoVniInfo> vniInfo_;
  Qor::Ptr<RemoteMacInfoTable> remoteMacFlushReqTable_;
  Qor::Ptr<RemoteMacInfoTable> eventCounts_;
  Qor::OrderedMap<Ovix::IntfId, bool> vtiUp_;
};

}  // namespace Ixo::VXLAN
