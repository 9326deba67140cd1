// The shared status through which the poller, the poll helpers, the aging machine, the flush
// writer, the parity recovery and the diagnostic commands coordinate polling. Each setter
// notifies the attached observers synchronously, once, and only when the value changes.
#pragma once

#include "commands/MactCmdType.h"
#include "platform/qor/Notifier.h"
#include "platform/qor/Ptr.h"

namespace Hardware::VornMact {

class MactPollerStatus : public Qor::PtrInterface {
 public:
  class NotifieeConst : public Qor::NotifieeBase {
   public:
    virtual void onEnabled() {}
    virtual void onCurrPollType() {}
    virtual void onNextPollType() {}
  };
  using Notifiee = NotifieeConst;

  MactPollerStatus() = default;
  const char* fwkType() const override { return "Hardware::VornMact::MactPollerStatus"; }

  // Polling is allowed.
  bool enabled() const { return enabled_; }
  void enabledIs(bool enabled) { Qor::assignAndNotify(enabled_, enabled, notifiees_, &Notifiee::onEnabled); }
  // The kind of the poll in progress.
  MactCmdType currPollType() const { return currPollType_; }
  void currPollTypeIs(MactCmdType type) {
    Qor::assignAndNotify(currPollType_, type, notifiees_, &Notifiee::onCurrPollType);
  }
  // The kind requested for the next poll.
  MactCmdType nextPollType() const { return nextPollType_; }
  void nextPollTypeIs(MactCmdType type) {
    Qor::assignAndNotify(nextPollType_, type, notifiees_, &Notifiee::onNextPollType);
  }

  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

 private:
  bool enabled_ = false;
  MactCmdType currPollType_ = macPoll_;
  MactCmdType nextPollType_ = macPoll_;
  mutable Qor::NotifierList<Notifiee> notifiees_;
};

// A new status with its initial values; the framework makes it by the type name
// "Hardware::VornMact::MactPollerStatus" as well.
Qor::Ptr<MactPollerStatus> mactPollerStatusFactory(const Qor::Name& name = {});

}  // namespace Hardware::VornMact
