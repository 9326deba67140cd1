// Coprocessors by name: present, downloaded or attached ones, depending on who keeps the
// status. A missing name reads as the empty Coprocessor (absent), and writing the empty value
// deletes the member. Each changed member notifies once, with its name.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/schanaccel/Coprocessor.h"

namespace SchanAccel {

class CoprocessorStatus : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onCoprocessor(const Qor::String8& /*name*/) {}
  };

  explicit CoprocessorStatus(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "SchanAccel::CoprocessorStatus"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::OrderedMap<Qor::String8, Coprocessor>& coprocessor() const { return coprocessor_; }
  Coprocessor coprocessor(const Qor::String8& name) const { return coprocessor_.value(name); }
  void coprocessorIs(const Qor::String8& name, const Coprocessor& c) { coprocessor_.set(name, c); }
  void coprocessorDel(const Qor::String8& name) { coprocessor_.del(name); }
  void coprocessorDelAll() { coprocessor_.delAll(); }

  // The chips of every coprocessor listed.
  Fapmask fapmask() const;

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Qor::String8, Coprocessor> coprocessor_{
      [this](const Qor::String8& name) { notifiees_.notify(&Notifiee::onCoprocessor, name); }, Coprocessor()};
};

inline Qor::Ptr<CoprocessorStatus> coprocessorStatusFactory(const Qor::Name& name) {
  return Qor::makePtr<CoprocessorStatus>(name);
}

}  // namespace SchanAccel
