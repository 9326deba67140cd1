// The hardware LAG destination ids and the LAG interfaces that own them, both ways. The
// poller's LAG status reactor writes and deletes the two collections together; readers look
// them up (nothing observes them).
#pragma once

#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Notifier.h"
#include "platform/qor/Ptr.h"
#include "platform/vorn/DestinationId.h"

namespace Hardware::VornMact {

class LagDestIdMapping : public Qor::PtrInterface {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onDestIdToLag(U32 /*destId*/) {}
    virtual void onLagToDestId(const Ovix::IntfId&) {}
  };

  LagDestIdMapping()
      : destIdToLag_([this](const U32& id) { notifiees_.notify(&Notifiee::onDestIdToLag, id); }),
        lagToDestId_([this](const Ovix::IntfId& i) { notifiees_.notify(&Notifiee::onLagToDestId, i); }) {}
  const char* fwkType() const override { return "Hardware::VornMact::LagDestIdMapping"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Hardware destination id (0xC000 ORed with the LAG id, or a system port id) to its LAG, in
  // ascending id order.
  const Qor::OrderedMap<U32, Ovix::IntfId>& destIdToLag() const { return destIdToLag_; }
  const Ovix::IntfId* destIdToLag(U32 id) const { return destIdToLag_.find(id); }
  void destIdToLagIs(U32 id, const Ovix::IntfId& lag) { destIdToLag_.set(id, lag); }
  void destIdToLagDel(U32 id) { destIdToLag_.del(id); }
  void destIdToLagDelAll() { destIdToLag_.delAll(); }

  const Qor::HashMap<Ovix::IntfId, Hardware::Vorn::LagDestinationId>& lagToDestId() const { return lagToDestId_; }
  const Hardware::Vorn::LagDestinationId* lagToDestId(const Ovix::IntfId& lag) const { return lagToDestId_.find(lag); }
  void lagToDestIdIs(const Ovix::IntfId& lag, const Hardware::Vorn::LagDestinationId& d) { lagToDestId_.set(lag, d); }
  void lagToDestIdDel(const Ovix::IntfId& lag) { lagToDestId_.del(lag); }
  void lagToDestIdDelAll() { lagToDestId_.delAll(); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<U32, Ovix::IntfId> destIdToLag_;
  Qor::HashMap<Ovix::IntfId, Hardware::Vorn::LagDestinationId> lagToDestId_;
};

}  // namespace Hardware::VornMact
