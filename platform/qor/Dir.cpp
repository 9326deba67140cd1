#include "platform/qor/Dir.h"

#include <utility>

#include "platform/qor/TypeRegistry.h"

namespace Qor {
namespace {

const TypeRegistration kDirType{"Qor::Dir",
                                [](const Name& name) { return Ptr<PtrInterface>(makePtr<Dir>(name)); }};

}  // namespace

Ptr<PtrInterface> Dir::entityRef(const Name& name) const {
  auto it = entities_.find(name);
  return it == entities_.end() ? nullptr : it->second;
}

// The child that leaves is released only after the notification, so its destructor never
// runs inside a change of the map and the handlers see the directory already updated.
void Dir::entityIs(const Name& name, const Ptr<PtrInterface>& entity) {
  if (!entity) {
    entityDel(name);
    return;
  }
  auto [it, added] = entities_.try_emplace(name, entity);
  if (!added && it->second == entity) return;
  const Name key = it->first;
  Ptr<PtrInterface> previous = added ? nullptr : std::exchange(it->second, entity);
  notifiees_.notify(&Notifiee::onEntity, key);
}

Ptr<PtrInterface> Dir::newEntity(const Name& name, std::string_view typeName) {
  if (auto existing = entityRef(name)) return existing;
  Ptr<PtrInterface> child = newEntityOfType(typeName, name);
  if (child) entityIs(name, child);
  return child;
}

void Dir::entityDel(const Name& name) {
  auto it = entities_.find(name);
  if (it == entities_.end()) return;
  const Name key = it->first;
  const Ptr<PtrInterface> gone = std::move(it->second);
  entities_.erase(it);
  notifiees_.notify(&Notifiee::onEntity, key);
}

}  // namespace Qor
