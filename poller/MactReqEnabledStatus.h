// Switch-on and switch-off requests for one hardware function, in arrival order, with the
// serving writer's acknowledgements: each completion that switched off raises
// disableCompletedVersion by 1, each that switched on raises enableCompletedVersion by 1.
// Beside the counters, the writer keeps per chip what it knows of the switch on that chip, so
// that a reader can tell which chips hold which value.
#pragma once

#include <map>
#include <optional>

#include "platform/qor/Collection.h"
#include "platform/qor/Notifier.h"
#include "platform/qor/Ptr.h"
#include "platform/schanaccel/FapId.h"

namespace Hardware::VornMact {

class MactReqEnabledStatus : public Qor::PtrInterface {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onEnabledState(U32 /*index*/) {}
    virtual void onDisableCompletedVersion() {}
    virtual void onEnableCompletedVersion() {}
  };

  // What the serving writer knows of the switch on one chip.
  struct ChipSwitch {
    // The value the chip holds, as its last completed command left it; none: not known (the
    // chip left and came back, or its power-up value is not known).
    std::optional<bool> value;
    // Commands for the chip sent and not yet completed, by the value they carry; `stale` of
    // them were sent before the chip last left, and whether they ran on it is not known.
    U32 inFlightOn = 0;
    U32 inFlightOff = 0;
    U32 stale = 0;
    // The value of the newest command in flight sent since the chip last came back.
    std::optional<bool> sent;

    U32 inFlight() const { return inFlightOn + inFlightOff; }
    // The chip holds v and no command for the other value is in flight.
    bool settledAt(bool v) const { return value == v && (v ? inFlightOff : inFlightOn) == 0; }
    // The value the chip holds once its commands have completed; none: not known.
    std::optional<bool> heading() const { return inFlight() > stale ? sent : value; }
    friend bool operator==(const ChipSwitch&, const ChipSwitch&) = default;
  };

  MactReqEnabledStatus()
      : enabledState_([this](const U32& i) { notifiees_.notify(&Notifiee::onEnabledState, i); }) {}
  const char* fwkType() const override { return "Hardware::VornMact::MactReqEnabledStatus"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Sequence index to request (true: switch on), oldest first.
  const Qor::OrderedMap<U32, bool>& enabledState() const { return enabledState_; }
  // Appends a request under the next sequence index.
  void enabledStateEnq(bool enable) { enabledState_.set(nextIndex_++, enable); }
  void enabledStateDel(U32 index) { enabledState_.del(index); }

  // The writer updates a chip before it raises the counter of the completion that changed it,
  // so a reader woken by a counter sees the change; the changes themselves do not notify.
  // A chip the writer has sent nothing to holds the power-up value.
  ChipSwitch chipSwitch(SchanAccel::FapId fap) const {
    const auto it = chipSwitch_.find(fap);
    return it != chipSwitch_.end() ? it->second : ChipSwitch{powerUpValue_, 0, 0, 0, std::nullopt};
  }
  void chipSwitchIs(SchanAccel::FapId fap, const ChipSwitch& s) { chipSwitch_[fap] = s; }
  std::optional<bool> powerUpValue() const { return powerUpValue_; }
  void powerUpValueIs(std::optional<bool> v) { powerUpValue_ = v; }

  U32 disableCompletedVersion() const { return disableCompletedVersion_; }
  void disableCompletedVersionInc(U32 n) {
    if (n == 0) return;
    disableCompletedVersion_ += n;
    notifiees_.notify(&Notifiee::onDisableCompletedVersion);
  }
  U32 enableCompletedVersion() const { return enableCompletedVersion_; }
  void enableCompletedVersionInc(U32 n) {
    if (n == 0) return;
    enableCompletedVersion_ += n;
    notifiees_.notify(&Notifiee::onEnableCompletedVersion);
  }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<U32, bool> enabledState_;
  U32 nextIndex_ = 0;
  U32 disableCompletedVersion_ = 0;
  U32 enableCompletedVersion_ = 0;
  std::map<SchanAccel::FapId, ChipSwitch> chipSwitch_;
  std::optional<bool> powerUpValue_;
};

}  // namespace Hardware::VornMact
