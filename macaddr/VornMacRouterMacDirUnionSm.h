// Copies one producer's router MAC directory into the union "urmd": an entry the producer holds
// with value true enters the union; one it withdraws (deletes or sets to false) leaves the union
// unless another producer still holds it. It writes only the union.
#pragma once

#include <memory>

#include "platform/qor/Notifier.h"
#include "platform/state/RouterMacDir.h"

namespace Hardware::VornMact {

class VornMacRouterMacDirSm;

class VornMacRouterMacDirUnionSm : public Qor::PtrInterface {
 public:
  // Copies the producer's entries into the union at once.
  VornMacRouterMacDirUnionSm(const Qor::Name& name, const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& routerMacDir,
                             const Qor::Ptr<Hardware::Vorn::RouterMacDir>& unionRouterMacDir,
                             VornMacRouterMacDirSm* parent);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacRouterMacDirUnionSm"; }

  const Qor::Name& name() const { return name_; }
  const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& routerMacDir() const { return qorRouterMacDir_->notifier(); }
  const Qor::Ptr<Hardware::Vorn::RouterMacDir>& unionRouterMacDir() const { return unionRouterMacDir_; }
  VornMacRouterMacDirSm* parent() const { return parent_; }

  // handleRouterMac(entry) for every entry of the producer's directory, whatever its value.
  void handleRouterMac();
  void handleRouterMac(const Hardware::Vorn::RouterMacEntry& entry);

 private:
  class QorRouterMacDir : public Qor::Reactor<const Hardware::Vorn::RouterMacDir> {
   public:
    QorRouterMacDir(VornMacRouterMacDirUnionSm* owner, const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& d)
        : Qor::Reactor<const Hardware::Vorn::RouterMacDir>(owner, d), owner_(owner) {}
    void onRouterMac(const Hardware::Vorn::RouterMacEntry& entry) override { owner_->handleRouterMac(entry); }

   private:
    VornMacRouterMacDirUnionSm* owner_;  // not owned
  };

  Qor::Name name_;
  std::unique_ptr<QorRouterMacDir> qorRouterMacDir_;
  Qor::Ptr<Hardware::Vorn::RouterMacDir> unionRouterMacDir_;
  VornMacRouterMacDirSm* parent_;  // not owned
};

// A union machine with its notification on.
Qor::Ptr<VornMacRouterMacDirUnionSm> vornMacRouterMacDirUnionSmFactory(
    const Qor::Name& name, const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& routerMacDir,
    const Qor::Ptr<Hardware::Vorn::RouterMacDir>& unionRouterMacDir, VornMacRouterMacDirSm* parent);

}  // namespace Hardware::VornMact
