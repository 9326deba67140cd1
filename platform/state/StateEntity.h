// Base of the switch state types that carry no attribute the agent reads: a named entity whose
// type name is Self::kTypeName, with an (empty) notifiee so that reactors can attach.
#pragma once

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace StateTypes {

template <class Self>
class StateEntity : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {};

  explicit StateEntity(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return Self::kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
};

}  // namespace StateTypes
