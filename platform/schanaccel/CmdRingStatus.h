// The completion side of one command ring. The ring machinery queues each completion's work
// in cmdsCompleted (oldest first) and then raises completedVersion, the number of batches
// completed so far, which notifies onCompletedVersion. A completion handler reads the version
// first, drains cmdsCompleted and acknowledges that version to the ring configuration.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/schanaccel/CmdsStatus.h"

namespace SchanAccel {

class CmdRingStatus : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onCompletedVersion() {}
  };

  explicit CmdRingStatus(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "SchanAccel::CmdRingStatus"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  U64 completedVersion() const { return completedVersion_; }
  void completedVersionIs(U64 v) {
    Qor::assignAndNotify(completedVersion_, v, notifiees_, &Notifiee::onCompletedVersion);
  }

  const Qor::Queue<Qor::Ptr<CmdsStatus>>& cmdsCompleted() const { return cmdsCompleted_; }
  void cmdsCompletedEnq(const Qor::Ptr<CmdsStatus>& done) { cmdsCompleted_.enq(done); }
  // The oldest completed entry; null when none is queued.
  Qor::Ptr<CmdsStatus> cmdsCompletedDeq() { return cmdsCompleted_.empty() ? nullptr : cmdsCompleted_.deq(); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  U64 completedVersion_ = 0;
  Qor::Queue<Qor::Ptr<CmdsStatus>> cmdsCompleted_;
};

inline Qor::Ptr<CmdRingStatus> cmdRingStatusFactory(const Qor::Name& name) {
  return Qor::makePtr<CmdRingStatus>(name);
}

}  // namespace SchanAccel
