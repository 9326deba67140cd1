/*
 * Keeps the entities of the process in a map by full path and resolves mounts against it. A lookup
 * miss gives null, and resolve fills the gap by creating an entity from the mount's type name.
 * Mount groups are kept in a list in the order they were made.
 */
#include "platform/lodex/EntityManager.h"

#include <cstring>

#include "platform/qor/TypeRegistry.h"

namespace Lodex {

Qor::Ptr<MountGroup> EntityManager::getMountGroup(const Qor::Ptr<Mounter>& mounter) {
  Qor::Ptr<MountGroup> group = Qor::makePtr<MountGroup>(this, mounter);
  mountGroups_.push_back(group);
  return group;
}

Qor::Ptr<Qor::PtrInterface> EntityManager::getEntity(const Qor::String8& path) const {
  auto it = entities_.find(path);
  return it == entities_.end() ? nullptr : it->second;
}

void EntityManager::entityIs(const Qor::String8& path, const Qor::Ptr<Qor::PtrInterface>& entity) {
  if (!entity) {
    entities_.erase(path);
    return;
  }
  entities_[path] = entity;
}

bool EntityManager::resolve(const Mount& mount) {
  // An existing entity is never replaced: if its type name differs, resolve returns false and
  // leaves it in place.
  if (Qor::Ptr<Qor::PtrInterface> existing = getEntity(mount.path)) {
    return std::strcmp(existing->fwkType(), mount.typeName.c_str()) == 0;
  }
  // The entity is named by the last path component: "a/b/c" gives "c", and a path without a slash
  // is used whole.
  const std::size_t slash = mount.path.rfind('/');
  const Qor::Name name = slash == std::string::npos ? mount.path : mount.path.substr(slash + 1);
  Qor::Ptr<Qor::PtrInterface> made = Qor::newEntityOfType(mount.typeName, name);
  // When no entity can be made, the map stays untouched.
  if (!made) return false;
  entities_[mount.path] = made;
  return true;
}

}  // namespace Lodex
