// Something that mounts state: a mount group reports its completion to its mounter through
// handleMountStatus, which by default hands it to doMountsComplete.
#pragma once

#include "platform/lodex/Mount.h"
#include "platform/qor/Entity.h"

namespace Lodex {

class EntityManager;

class Mounter : public Qor::Entity {
 public:
  explicit Mounter(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "Lodex::Mounter"; }

  virtual void handleMountStatus(MountStatus status, const Qor::Ptr<EntityManager>& em) {
    doMountsComplete(status, em);
  }
  virtual void doMountsComplete(MountStatus /*status*/, const Qor::Ptr<EntityManager>& /*em*/) {}
};

}  // namespace Lodex
