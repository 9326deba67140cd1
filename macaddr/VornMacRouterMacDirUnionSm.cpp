/*
 * Mirrors one producer's router MACs into a union shared with the other producers. Notifications
 * and the initial walk both end in handleRouterMac(entry), which reads the entry's current value
 * from the directory and either sets it in the union or asks the parent whether some directory
 * still holds it before deleting. The parent is a bare pointer and has to outlive the machine's
 * use of it.
 */
#include "macaddr/VornMacRouterMacDirUnionSm.h"

#include "macaddr/VornMacRouterMacDirSm.h"
#include "platform/qor/Trace.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::RouterMacEntry;

const Qor::TraceFacility& trace() { return Qor::traceFacility("VornMacAddrSm"); }

}  // namespace

VornMacRouterMacDirUnionSm::VornMacRouterMacDirUnionSm(const Qor::Name& name,
                                                       const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& routerMacDir,
                                                       const Qor::Ptr<Hardware::Vorn::RouterMacDir>& unionRouterMacDir,
                                                       VornMacRouterMacDirSm* parent)
    : name_(name),
      qorRouterMacDir_(std::make_unique<QorRouterMacDir>(this, routerMacDir)),
      unionRouterMacDir_(unionRouterMacDir),
      parent_(parent) {
  // The parent has not stored this machine yet, but an entry with value false can still be
  // checked, as routerMacIsAlive searches the directories.
  handleRouterMac();
}

Qor::Ptr<VornMacRouterMacDirUnionSm> vornMacRouterMacDirUnionSmFactory(
    const Qor::Name& name, const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& routerMacDir,
    const Qor::Ptr<Hardware::Vorn::RouterMacDir>& unionRouterMacDir, VornMacRouterMacDirSm* parent) {
  Qor::Ptr<VornMacRouterMacDirUnionSm> sm =
      Qor::makePtr<VornMacRouterMacDirUnionSm>(name, routerMacDir, unionRouterMacDir, parent);
  sm->hasNotificationActiveIs(true);
  return sm;
}

void VornMacRouterMacDirUnionSm::handleRouterMac() {
  QTRACE(trace(), 8, "VornMacRouterMacDirUnionSm::handleRouterMac " << name_);
  routerMacDir()->routerMac().forEach([this](const RouterMacEntry& entry, bool) { handleRouterMac(entry); });
}

// If producers P and Q both hold an entry and P withdraws it, the search finds it in Q and the
// union keeps it; once Q withdraws it too, it is deleted.
void VornMacRouterMacDirUnionSm::handleRouterMac(const RouterMacEntry& entry) {
  QTRACE(trace(), 5, "VornMacRouterMacDirUnionSm::handleRouterMac " << entry);
  if (routerMacDir()->routerMac(entry)) {
    QTRACE(trace(), 8, "VornMacRouterMacDirUnionSm::handleRouterMac, adding rmac: " << entry);
    unionRouterMacDir_->routerMacIs(entry, true);
    return;
  }
  // A withdrawal: the union keeps the entry while another producer still holds it.
  if (unionRouterMacDir_->routerMac(entry) && !parent_->routerMacIsAlive(entry)) {
    QTRACE(trace(), 8, "VornMacRouterMacDirUnionSm::handleRouterMac, removing rmac: " << entry);
    unionRouterMacDir_->routerMacDel(entry);
  }
}

}  // namespace Hardware::VornMact
