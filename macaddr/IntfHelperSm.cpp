/*
 * Mirrors the system port table into the common data's interface presence. Construction walks the
 * whole table once; afterwards the reactor passes on the id of each interface whose port changed.
 * Both paths end in the per-interface handler, which looks the port up again and so follows the
 * current state, however often it runs.
 */
#include "macaddr/IntfHelperSm.h"

#include "platform/qor/Trace.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::kNoSystemPhyPortId;

Qor::TraceFacility& commonTrace() {
  static Qor::TraceFacility& facility = Qor::traceFacility("VornCommonSm");
  return facility;
}

}  // namespace

IntfHelperSm::IntfHelperSm(const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                           const Qor::Ptr<Ixo::IxoCommonSmData>& acsd)
    : qorVornStatus_(std::make_unique<QorVornStatus>(this, vornStatus)), acsd_(acsd) {
  handleIntfStatus();
}

Qor::Ptr<IntfHelperSm> IntfHelperSm::IntfHelperSmIs(const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                     const Qor::Ptr<Ixo::IxoCommonSmData>& acsd) {
  Qor::Ptr<IntfHelperSm> sm = Qor::makePtr<IntfHelperSm>(vornStatus, acsd);
  sm->hasNotificationActiveIs(true);
  return sm;
}

void IntfHelperSm::handleIntfStatus() {
  QTRACE(commonTrace(), 8, "IntfHelperSm::handleIntfStatus");
  // Set ahead of the null check, so "Router" is present even without a chip status.
  acsd_->intfPresentIs(Ovix::IntfId("Router"), true);
  if (!vornStatus()) return;
  // A walk over a snapshot of the keys: a member removed under it is skipped, one added is
  // reported by its own notification.
  vornStatus()->systemPhyPortId().forEach([this](const Ovix::IntfId& intf, U16) { handleIntfStatus(intf); });
}

void IntfHelperSm::handleIntfStatus(const Ovix::IntfId& intf) {
  if (!intf.isEth()) return;
  // A null status counts as no port, so the interface's presence is deleted and not left standing.
  const U16 port = vornStatus() ? vornStatus()->systemPhyPortId(intf) : kNoSystemPhyPortId;
  const bool present = port != kNoSystemPhyPortId;
  QTRACE(commonTrace(), 8, "IntfHelperSm::handleIntfStatus(" << intf << ") " << (present ? "present" : "deleted"));
  if (present) {
    acsd_->intfPresentIs(intf, true);
  } else {
    acsd_->intfPresentDel(intf);
  }
}

}  // namespace Hardware::VornMact
