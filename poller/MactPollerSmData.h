// Inputs of the poller and the poll helper that the agent state machine fills in after making
// the bundle: all null until then. The poll helper reads only routerMacTable.
#pragma once

#include "platform/ixo/MacTable.h"
#include "platform/ixo/ReceivedHostTable.h"
#include "platform/qor/Ptr.h"
#include "platform/state/Mlag.h"

namespace Hardware::VornMact {

class MactPollerSmData : public Qor::PtrInterface {
 public:
  MactPollerSmData() = default;
  const char* fwkType() const override { return "Hardware::VornMact::MactPollerSmData"; }

  const Qor::Ptr<const Mlag::Status>& mlagStatus() const { return mlagStatus_; }
  void mlagStatusIs(const Qor::Ptr<const Mlag::Status>& s) { mlagStatus_ = s; }
  // The router MAC entries of the router MAC state machines.
  const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable() const { return routerMacTable_; }
  void routerMacTableIs(const Qor::Ptr<const IxoTypes::MacTable>& t) { routerMacTable_ = t; }
  const Qor::Ptr<const Mlag::HostTable>& mlagHostTable() const { return mlagHostTable_; }
  void mlagHostTableIs(const Qor::Ptr<const Mlag::HostTable>& t) { mlagHostTable_ = t; }
  const Qor::Ptr<const Ixo::VXLAN::ReceivedHostTable>& receivedHostTable() const { return receivedHostTable_; }
  void receivedHostTableIs(const Qor::Ptr<const Ixo::VXLAN::ReceivedHostTable>& t) { receivedHostTable_ = t; }

 private:
  Qor::Ptr<const Mlag::Status> mlagStatus_;
  Qor::Ptr<const IxoTypes::MacTable> routerMacTable_;
  Qor::Ptr<const Mlag::HostTable> mlagHostTable_;
  Qor::Ptr<const Ixo::VXLAN::ReceivedHostTable> receivedHostTable_;
};

}  // namespace Hardware::VornMact
