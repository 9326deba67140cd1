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
  // The reactor forwards from the start: a port given or taken while the first pass runs (by a
  // reader of the interface presence) is reported by its own notification.
  hasNotificationActiveIs(true);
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
  acsd_->intfPresentIs(Ovix::IntfId("Router"), true);
  if (!vornStatus()) return;
  // A walk of the live list in increasing interface order: each step takes the first interface
  // after the one it handled last, so a port added under the walk is reached (or was passed
  // and is reported by its own notification) and a removed one is never read.
  std::optional<Ovix::IntfId> last;
  while (const std::optional<Ovix::IntfId> next = nextPort(last)) {
    handleIntfStatus(*next);
    last = next;
  }
}

std::optional<Ovix::IntfId> IntfHelperSm::nextPort(const std::optional<Ovix::IntfId>& after) const {
  std::optional<Ovix::IntfId> next;
  for (const auto& [intf, port] : vornStatus()->systemPhyPortId()) {
    (void)port;
    if (after && !(*after < intf)) continue;
    if (!next || intf < *next) next = intf;
  }
  return next;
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
