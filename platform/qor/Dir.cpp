#include "platform/qor/Dir.h"

#include "platform/qor/TypeRegistry.h"

namespace Qor {

Ptr<PtrInterface> Dir::entityRef(const Name& name) const {
  auto it = entities_.find(name);
  return it == entities_.end() ? nullptr : it->second;
}

void Dir::entityIs(const Name& name, const Ptr<PtrInterface>& entity) {
  if (!entity) {
    entityDel(name);
    return;
  }
  auto& slot = entities_[name];
  if (slot == entity) return;
  slot = entity;
  notifiees_.notify(&Notifiee::onEntity, name);
}

Ptr<PtrInterface> Dir::newEntity(const Name& name, std::string_view typeName) {
  if (auto existing = entityRef(name)) return existing;
  Ptr<PtrInterface> child = newEntityOfType(typeName, name);
  if (child) entityIs(name, child);
  return child;
}

void Dir::entityDel(const Name& name) {
  if (entities_.erase(name) == 0) return;
  notifiees_.notify(&Notifiee::onEntity, name);
}

}  // namespace Qor
