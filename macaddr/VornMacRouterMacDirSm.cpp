/*
 * Keeps the shared union of router MACs in step with a changing set of producer directories. A
 * change under a name reaches handleRouterMacDir(name), which creates, keeps, replaces or drops
 * the union machine of that name; creating one copies its entries in. Dropping a machine leaves
 * the union as it was, so the drop paths follow it with doCleanupStaleMacs, which tests union
 * entries against the directories. The constructor handles what is already present, and the
 * factory then turns notification on.
 */
#include "macaddr/VornMacRouterMacDirSm.h"

#include <vector>
#include <string>

#include "platform/qor/Trace.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::RouterMacDir;
using Hardware::Vorn::RouterMacEntry;

const Qor::TraceFacility& trace() { return Qor::traceFacility("VornMacAddrSm"); }

// Writes one line to the trace and the same text to the RingLog trace.
void traceAndLog(int level, const std::string& text) {
  QTRACE(trace(), level, text);
  RingLog::log(text);
}

constexpr const char* kPrefix = "VornMacRouterMacDirSm::handleRouterMacDir";

}  // namespace

VornMacRouterMacDirSm::VornMacRouterMacDirSm(const Qor::Ptr<const Qor::Dir>& routerMacDir,
                                             const Qor::Ptr<RouterMacDir>& unionRouterMacDir)
    : qorRouterMacDir_(std::make_unique<QorRouterMacDir>(this, routerMacDir)), unionRouterMacDir_(unionRouterMacDir) {
  // Runs in the body because the union machines created here may call routerMacIsAlive, which
  // needs qorRouterMacDir_ already set.
  handleRouterMacDir();
}

Qor::Ptr<VornMacRouterMacDirSm> vornMacRouterMacDirSmFactory(const Qor::Ptr<const Qor::Dir>& routerMacDir,
                                                             const Qor::Ptr<RouterMacDir>& unionRouterMacDir) {
  Qor::Ptr<VornMacRouterMacDirSm> sm = Qor::makePtr<VornMacRouterMacDirSm>(routerMacDir, unionRouterMacDir);
  sm->hasNotificationActiveIs(true);
  return sm;
}

Qor::Ptr<VornMacRouterMacDirUnionSm> VornMacRouterMacDirSm::routerMacDirUnionSm(const Qor::Name& name) const {
  auto it = routerMacDirUnionSm_.find(name);
  return it == routerMacDirUnionSm_.end() ? nullptr : it->second;
}

void VornMacRouterMacDirSm::handleRouterMacDir() {
  QTRACE(trace(), 8, "VornMacRouterMacDirSm::handleRouterMacDir");
  std::vector<Qor::Name> names;
  // Names are copied first, so the handlers run with no iterator held into entities().
  for (const auto& [name, entity] : routerMacDir()->entities()) names.push_back(name);
  for (const Qor::Name& name : names) handleRouterMacDir(name);
}

void VornMacRouterMacDirSm::handleRouterMacDir(const Qor::Name& name) {
  QTRACE(trace(), 5, kPrefix << " " << name);
  const Qor::Ptr<Qor::PtrInterface> entity = routerMacDir()->entityRef(name);
  if (!entity) {
    traceAndLog(1, std::string(kPrefix) + " Mount point " + name + " gone from /hardware/vorn/routerMacDir");
    routerMacDirUnionSmDel(name);
    doCleanupStaleMacs();
    return;
  }
  const Qor::Ptr<const RouterMacDir> dir = Qor::ptrCast<const RouterMacDir>(entity);
  if (!dir) {
    traceAndLog(2, std::string(kPrefix) + " ERROR: routerMacDir for " + name + " is None");
    // The directory a union machine of this name watched is no longer under the name, so its
    // entries leave the union unless another producer holds them.
    if (routerMacDirUnionSmDel(name)) doCleanupStaleMacs();
    return;
  }
  const Qor::Ptr<VornMacRouterMacDirUnionSm> existing = routerMacDirUnionSm(name);
  // A repeated notification for the same directory changes nothing; sameness is judged by pointer,
  // not by content.
  if (existing && existing->routerMacDir() == dir) return;
  // A new directory under a name already known replaces the old one: its machine goes, and so
  // do the entries that only the old directory held.
  const bool replaced = routerMacDirUnionSmDel(name);
  traceAndLog(1, std::string(kPrefix) + " New mount point /hardware/vorn/routerMacDir/" + name);
  // emplace does not overwrite, so the old machine must have left the map by now.
  routerMacDirUnionSm_.emplace(name, vornMacRouterMacDirUnionSmFactory(name, dir, unionRouterMacDir_, this));
  // If the old directory held A and B and the new one holds B and C, the new machine has added C,
  // B stays, and A is removed here unless another producer holds it.
  if (replaced) doCleanupStaleMacs();
}

bool VornMacRouterMacDirSm::routerMacDirUnionSmDel(const Qor::Name& name) {
  auto it = routerMacDirUnionSm_.find(name);
  if (it == routerMacDirUnionSm_.end()) return false;
  // This reference keeps the machine alive until its map entry is gone.
  const Qor::Ptr<VornMacRouterMacDirUnionSm> gone = std::move(it->second);
  routerMacDirUnionSm_.erase(it);
  return true;
}

bool VornMacRouterMacDirSm::routerMacIsAlive(const RouterMacEntry& rmac) const {
  // Asks the directories, not the union machines, so the answer does not depend on which machines
  // exist at the moment.
  for (const auto& [name, entity] : routerMacDir()->entities()) {
    const Qor::Ptr<const RouterMacDir> dir = Qor::ptrCast<const RouterMacDir>(entity);
    if (dir && dir->routerMac(rmac)) return true;
  }
  return false;
}

void VornMacRouterMacDirSm::doCleanupStaleMacs() {
  QTRACE(trace(), 5, "VornMacRouterMacDirSm::doCleanupStaleMacs");
  unionRouterMacDir_->routerMac().forEach([this](const RouterMacEntry& entry, bool) {
    if (routerMacIsAlive(entry)) return;
    QTRACE(trace(), 8, "VornMacRouterMacDirSm::doCleanupStaleMacs, removing stale rmac: " << entry);
    unionRouterMacDir_->routerMacDel(entry);
  });
}

}  // namespace Hardware::VornMact
