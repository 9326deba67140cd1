// The state database of this process: entities by path, mount groups, and typed look-up.
// getEntity<T> is null for an absent entity and for one of another type; getDir is the
// directory look-up.
#pragma once

#include <map>
#include <vector>

#include "platform/lodex/MountGroup.h"
#include "platform/lodex/Mounter.h"
#include "platform/qor/Dir.h"
#include "platform/qor/Entity.h"

namespace Lodex {

class EntityManager : public Qor::Entity {
 public:
  explicit EntityManager(Qor::Name name = "entityManager") : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "Lodex::EntityManager"; }

  // A new mount group whose completion goes to mounter.
  Qor::Ptr<MountGroup> getMountGroup(const Qor::Ptr<Mounter>& mounter);
  // Every group made so far, in order.
  const std::vector<Qor::Ptr<MountGroup>>& mountGroups() const { return mountGroups_; }

  Qor::Ptr<Qor::PtrInterface> getEntity(const Qor::String8& path) const;
  template <class T>
  Qor::Ptr<T> getEntity(const Qor::String8& path) const {
    return Qor::ptrCast<T>(getEntity(path));
  }
  Qor::Ptr<Qor::Dir> getDir(const Qor::String8& path) const { return getEntity<Qor::Dir>(path); }

  // Puts an entity at a path (null removes it).
  void entityIs(const Qor::String8& path, const Qor::Ptr<Qor::PtrInterface>& entity);
  const std::map<Qor::String8, Qor::Ptr<Qor::PtrInterface>>& entities() const { return entities_; }

  // Resolves one mount: the entity at its path, made from the type name when missing.
  // Returns whether the path now holds an entity of that type.
  bool resolve(const Mount& mount);

 private:
  std::map<Qor::String8, Qor::Ptr<Qor::PtrInterface>> entities_;
  std::vector<Qor::Ptr<MountGroup>> mountGroups_;
};

}  // namespace Lodex
