// The supervisor redundancy state: protocol, mode and the completed switchover stages.
#pragma once

#include <ostream>
#include <string>

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Redundancy {

// Publishes redundancy state to attached notifiees. Writers go through the "Is" setters; for
// protocol and mode, one helper gets the field, the new value, the notifiee list and the callback
// to run. Those two callbacks carry no value, so a notifiee reads the new one back through the
// getter. Protocol and mode read as unknown until first written.
enum class RedundancyProtocol : U8 { unknown = 0, simplex = 1, rpr = 2, sso = 3 };
enum class RedundancyMode : U8 { unknown = 0, disabled = 1, initializing = 2, standby = 3, switchover = 4, active = 5 };

std::ostream& operator<<(std::ostream& os, RedundancyProtocol p);
std::ostream& operator<<(std::ostream& os, RedundancyMode m);

class RedundancyStatus : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onProtocol() {}
    virtual void onMode() {}
    // Carries only the stage name; call switchoverStage(stage) for the value, since false can be
    // written as well as true.
    virtual void onSwitchoverStage(const std::string& /*stage*/) {}
  };

  explicit RedundancyStatus(Qor::Name name = "redundancyStatus");
  const char* fwkType() const override { return "Redundancy::RedundancyStatus"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  RedundancyProtocol protocol() const { return protocol_; }
  void protocolIs(RedundancyProtocol p) { Qor::assignAndNotify(protocol_, p, notifiees_, &Notifiee::onProtocol); }
  RedundancyMode mode() const { return mode_; }
  void modeIs(RedundancyMode m) { Qor::assignAndNotify(mode_, m, notifiees_, &Notifiee::onMode); }

  // Stage name to whether the stage is complete; a missing stage reads as false.
  const Qor::OrderedMap<std::string, bool>& switchoverStage() const { return switchoverStage_; }
  bool switchoverStage(const std::string& stage) const { return switchoverStage_.value(stage); }
  // A stage can be set back to false but not removed, and a stored false reads the same as a
  // missing stage through the single-stage getter.
  void switchoverStageIs(const std::string& stage, bool complete) { switchoverStage_.set(stage, complete); }

 private:
  RedundancyProtocol protocol_ = RedundancyProtocol::unknown;
  RedundancyMode mode_ = RedundancyMode::unknown;
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<std::string, bool> switchoverStage_;
};

}  // namespace Redundancy
