// A directory of named entities, notifying per name added, replaced or removed.
#pragma once

#include <map>
#include <string_view>

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Qor {

class Dir : public Entity {
 public:
  class Notifiee : public NotifieeBase {
   public:
    virtual void onEntity(const Name&) {}
  };

  explicit Dir(Name name = {}) : Entity(std::move(name)) {}
  const char* fwkType() const override { return "Qor::Dir"; }

  Ptr<PtrInterface> entityRef(const Name& name) const;
  template <class T>
  Ptr<T> entity(const Name& name) const {
    return ptrCast<T>(entityRef(name));
  }
  std::size_t entityCount() const { return entities_.size(); }
  const std::map<Name, Ptr<PtrInterface>>& entities() const { return entities_; }

  // Adds or replaces the child of that name.
  void entityIs(const Name& name, const Ptr<PtrInterface>& entity);
  // Creates a child by type name (the type registry); keeps an existing child of that name.
  // Returns the child, or null for an unknown type name.
  Ptr<PtrInterface> newEntity(const Name& name, std::string_view typeName);
  void entityDel(const Name& name);

  NotifierList<Notifiee>& notifierList() const { return notifiees_; }

 private:
  std::map<Name, Ptr<PtrInterface>> entities_;
  mutable NotifierList<Notifiee> notifiees_;
};

}  // namespace Qor
