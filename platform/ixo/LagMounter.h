// Mounts what the forwarding-abstraction layer's LAG state machine reads beyond the agent's
// own inputs: the LAG input device-name directory. The agent adds these mounts to its own
// mount group and hands the group's completion on.
#pragma once

#include "platform/lodex/EntityManager.h"
#include "platform/lodex/MountGroup.h"
#include "platform/lodex/Mounter.h"
#include "platform/qor/Dir.h"

namespace Ixo {

class LagMounter : public Lodex::Mounter {
 public:
  static constexpr const char* kLagInputDevNamePath = "lag/input/devName";

  explicit LagMounter(Qor::Name name) : Lodex::Mounter(std::move(name)) {}
  const char* fwkType() const override { return "Ixo::LagMounter"; }

  void doMounts(const Qor::Ptr<Lodex::MountGroup>& group);
  void doMountsComplete(Lodex::MountStatus status, const Qor::Ptr<Lodex::EntityManager>& em) override;

  // Known once the mounts completed successfully.
  const Qor::Ptr<const Qor::Dir>& lagInputDevNameDir() const { return lagInputDevNameDir_; }
  bool mountsComplete() const { return mountsComplete_; }

 private:
  Qor::Ptr<const Qor::Dir> lagInputDevNameDir_;
  bool mountsComplete_ = false;
};

}  // namespace Ixo
