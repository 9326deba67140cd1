// Follows the producer directories under "hardware/vorn/routerMacDir": one union machine per
// producer's router MAC directory, and the removal from the union "urmd" of the entries that no
// producer holds any more. Invariant: the union holds exactly the entries that at least one
// producer directory holds with value true. It writes only the union.
#pragma once

#include <map>
#include <memory>

#include "macaddr/VornMacRouterMacDirUnionSm.h"
#include "platform/qor/Dir.h"
#include "platform/qor/Notifier.h"
#include "platform/state/RouterMacDir.h"

namespace Hardware::VornMact {

class VornMacRouterMacDirSm : public Qor::PtrInterface {
 public:
  // Takes in every producer directory present now.
  VornMacRouterMacDirSm(const Qor::Ptr<const Qor::Dir>& routerMacDir,
                        const Qor::Ptr<Hardware::Vorn::RouterMacDir>& unionRouterMacDir);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacRouterMacDirSm"; }

  const Qor::Ptr<const Qor::Dir>& routerMacDir() const { return qorRouterMacDir_->notifier(); }
  const Qor::Ptr<Hardware::Vorn::RouterMacDir>& unionRouterMacDir() const { return unionRouterMacDir_; }
  const std::map<Qor::Name, Qor::Ptr<VornMacRouterMacDirUnionSm>>& routerMacDirUnionSm() const {
    return routerMacDirUnionSm_;
  }
  // The union machine of a producer, or null.
  Qor::Ptr<VornMacRouterMacDirUnionSm> routerMacDirUnionSm(const Qor::Name& name) const;

  // handleRouterMacDir(name) for every entity of the producer directory.
  void handleRouterMacDir();
  // The producer directory of that name appeared, was replaced or vanished.
  void handleRouterMacDir(const Qor::Name& name);
  // Whether some producer directory holds the entry with value true.
  bool routerMacIsAlive(const Hardware::Vorn::RouterMacEntry& rmac) const;
  // Removes from the union every entry that no producer directory holds any more.
  void doCleanupStaleMacs();

 private:
  class QorRouterMacDir : public Qor::Reactor<const Qor::Dir> {
   public:
    QorRouterMacDir(VornMacRouterMacDirSm* owner, const Qor::Ptr<const Qor::Dir>& d)
        : Qor::Reactor<const Qor::Dir>(owner, d), owner_(owner) {}
    void onEntity(const Qor::Name& name) override { owner_->handleRouterMacDir(name); }

   private:
    VornMacRouterMacDirSm* owner_;  // not owned
  };

  // Deletes the union machine of a producer; returns whether there was one.
  bool routerMacDirUnionSmDel(const Qor::Name& name);

  std::unique_ptr<QorRouterMacDir> qorRouterMacDir_;
  Qor::Ptr<Hardware::Vorn::RouterMacDir> unionRouterMacDir_;
  std::map<Qor::Name, Qor::Ptr<VornMacRouterMacDirUnionSm>> routerMacDirUnionSm_;
};

// A directory machine with its notification on.
Qor::Ptr<VornMacRouterMacDirSm> vornMacRouterMacDirSmFactory(
    const Qor::Ptr<const Qor::Dir>& routerMacDir, const Qor::Ptr<Hardware::Vorn::RouterMacDir>& unionRouterMacDir);

}  // namespace Hardware::VornMact
