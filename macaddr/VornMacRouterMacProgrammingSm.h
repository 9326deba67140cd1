// Writes the router MAC table into the hardware through the chip helper: every key in the table
// becomes a pending insert of that MAC and VLAN with the receive FEC as destination, every key
// that leaves it a pending delete. It writes nothing itself; the shadow state machine follows
// the router MAC table on its own.
#pragma once

#include <memory>

#include "platform/ixo/MacTable.h"
#include "platform/qor/Notifier.h"
#include "platform/vorn/Status.h"

namespace Hardware::VornMact {

class VornMacAddrSmHelperBase;

class VornMacRouterMacProgrammingSm : public Qor::PtrInterface {
 public:
  // Programs every key already in the table.
  VornMacRouterMacProgrammingSm(const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
                                VornMacAddrSmHelperBase* macAddrHelper,
                                const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacRouterMacProgrammingSm"; }

  const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable() const { return qorRouterMacTable_->notifier(); }
  VornMacAddrSmHelperBase* macAddrHelper() const { return macAddrHelper_; }
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }

  // Every key of the table again; also run when a valid coprocessor is attached, so that its
  // chips receive every router MAC.
  void handleRouterMacEntry();
  // A pending insert while the table holds the key, a pending delete otherwise.
  void handleRouterMacEntry(const Bridging::MacVlanPair& key);

 private:
  class QorRouterMacTable : public Qor::Reactor<const IxoTypes::MacTable> {
   public:
    QorRouterMacTable(VornMacRouterMacProgrammingSm* owner, const Qor::Ptr<const IxoTypes::MacTable>& t)
        : Qor::Reactor<const IxoTypes::MacTable>(owner, t), owner_(owner) {}
    void onMacEntry(const Bridging::MacVlanPair& key) override { owner_->handleRouterMacEntry(key); }

   private:
    VornMacRouterMacProgrammingSm* owner_;  // not owned
  };

  std::unique_ptr<QorRouterMacTable> qorRouterMacTable_;
  VornMacAddrSmHelperBase* macAddrHelper_;  // not owned
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
};

// A programming machine with its notification on.
Qor::Ptr<VornMacRouterMacProgrammingSm> vornMacRouterMacProgrammingSmFactory(
    const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable, VornMacAddrSmHelperBase* macAddrHelper,
    const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus);

}  // namespace Hardware::VornMact
