/*
 * Asks the mount group for the LAG input device-name directory and keeps it only when the mounts
 * succeed and an entity manager is given.
 */
#include "platform/ixo/LagMounter.h"

namespace Ixo {

void LagMounter::doMounts(const Qor::Ptr<Lodex::MountGroup>& group) {
  group->doMount(Lodex::Mount(kLagInputDevNamePath, "Qor::Dir", "r"));
}

void LagMounter::doMountsComplete(Lodex::MountStatus status, const Qor::Ptr<Lodex::EntityManager>& em) {
  if (status != Lodex::mountSuccess_ || !em) return;
  lagInputDevNameDir_ = em->getDir(kLagInputDevNamePath);
  mountsComplete_ = true;
}

}  // namespace Ixo
