// Tells the forwarding-abstraction layer's common data which interfaces exist in the hardware:
// an Ethernet interface while the chip status gives it a system physical port, and "Router"
// always. It writes only the common data's interface presence.
#pragma once

#include <memory>
#include <optional>

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/qor/Notifier.h"
#include "platform/vorn/Status.h"

namespace Hardware::VornMact {

class IntfHelperSm : public Qor::PtrInterface {
 public:
  // Reports every interface at once, with its notification already on.
  IntfHelperSm(const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, const Qor::Ptr<Ixo::IxoCommonSmData>& acsd);
  static Qor::Ptr<IntfHelperSm> IntfHelperSmIs(const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                               const Qor::Ptr<Ixo::IxoCommonSmData>& acsd);
  const char* fwkType() const override { return "Hardware::VornMact::IntfHelperSm"; }

  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return qorVornStatus_->notifier(); }
  const Qor::Ptr<Ixo::IxoCommonSmData>& acsd() const { return acsd_; }

  // "Router", then every interface of systemPhyPortId, in increasing order.
  void handleIntfStatus();
  // One interface: present while it has a system port, absent otherwise; non-Ethernet
  // interfaces are left alone.
  void handleIntfStatus(const Ovix::IntfId& intf);

 private:
  // The smallest interface of systemPhyPortId after `after` (the smallest of all without it).
  std::optional<Ovix::IntfId> nextPort(const std::optional<Ovix::IntfId>& after) const;

  class QorVornStatus : public Qor::Reactor<const Hardware::Vorn::Status> {
   public:
    QorVornStatus(IntfHelperSm* owner, const Qor::Ptr<const Hardware::Vorn::Status>& s)
        : Qor::Reactor<const Hardware::Vorn::Status>(owner, s), owner_(owner) {}
    void onSystemPhyPortId(const Ovix::IntfId& intf) override { owner_->handleIntfStatus(intf); }

   private:
    IntfHelperSm* owner_;  // not owned
  };

  std::unique_ptr<QorVornStatus> qorVornStatus_;
  Qor::Ptr<Ixo::IxoCommonSmData> acsd_;
};

}  // namespace Hardware::VornMact
