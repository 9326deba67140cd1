// Switchover stage reporting. An agent's stage configuration holds one event configuration
// per stage event it reports; the agent marks the event complete when its part is done.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Stage {

class EventConfig final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Stage::EventConfig";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onComplete(const Qor::String8& /*key*/) {}
  };

  EventConfig(Qor::Name name, Qor::String8 agent)
      : Qor::Entity(std::move(name)),
        agent_(std::move(agent)),
        complete_([this](const Qor::String8& k) { notifiees_.notify(&Notifiee::onComplete, k); }, false) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // The agent that reports the event.
  const Qor::String8& agent() const { return agent_; }
  // Completion per key; a missing key reads as not complete.
  const Qor::OrderedMap<Qor::String8, bool>& complete() const { return complete_; }
  bool complete(const Qor::String8& key) const { return complete_.value(key); }
  void completeIs(const Qor::String8& key, bool done) { complete_.set(key, done); }

 private:
  Qor::String8 agent_;
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Qor::String8, bool> complete_;
};

class AgentConfig final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Stage::AgentConfig";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onEvent(const Qor::String8& /*event*/) {}
  };

  explicit AgentConfig(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        event_([this](const Qor::String8& e) { notifiees_.notify(&Notifiee::onEvent, e); }) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::OrderedMap<Qor::String8, Qor::Ptr<EventConfig>>& event() const { return event_; }
  Qor::Ptr<EventConfig> event(const Qor::String8& name) const { return event_.value(name); }
  // The event configuration of that name, made for agent when absent.
  Qor::Ptr<EventConfig> eventIs(const Qor::String8& name, const Qor::String8& agent) {
    if (Qor::Ptr<EventConfig> existing = event(name)) return existing;
    Qor::Ptr<EventConfig> made = Qor::makePtr<EventConfig>(name, agent);
    event_.set(name, made);
    return made;
  }
  void eventDel(const Qor::String8& name) { event_.del(name); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Qor::String8, Qor::Ptr<EventConfig>> event_;
};

}  // namespace Stage
