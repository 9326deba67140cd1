/*
 * Traces router MAC notifications and registers the helper's type, so that one can be made from a
 * name alone. A virtual router MAC takes the same path as a plain one, and neither changes any
 * state.
 */
#include "macaddr/VornMacRoutingStatusHelper.h"

#include "platform/qor/Trace.h"
#include "platform/qor/TypeRegistry.h"

namespace Hardware::VornMact {
namespace {

const Qor::TraceFacility& trace() { return Qor::traceFacility("VornMacAddrSm"); }

// Constructed during static initialization, so the type name becomes known when the code holding
// it is loaded, without a call from anywhere.
const Qor::TypeRegistration kRegistration{"Hardware::VornMact::VornMacRoutingStatusHelper",
                                          [](const Qor::Name& name) -> Qor::Ptr<Qor::PtrInterface> {
                                            // A factory by type name receives just the entity's
                                            // name, so ixoL3Status() is null on a helper made this
                                            // way.
                                            return vornMacRoutingStatusHelperFactory(name, nullptr);
                                          }};

}  // namespace

VornMacRoutingStatusHelper::VornMacRoutingStatusHelper(Qor::Name name, const Qor::Ptr<Ixo::L3Status>& ixoL3Status)
    : IxoHelper::RoutingStatusSmHelper(std::move(name)), ixoL3Status_(ixoL3Status) {}

Qor::Ptr<VornMacRoutingStatusHelper> vornMacRoutingStatusHelperFactory(const Qor::Name& name,
                                                                       const Qor::Ptr<Ixo::L3Status>& ixoL3Status) {
  return Qor::makePtr<VornMacRoutingStatusHelper>(name, ixoL3Status);
}

void VornMacRoutingStatusHelper::handleRouterMac(const Ovix::EthAddr& address, bool add) {
  QTRACE(trace(), 5, "VornMacRoutingStatusHelper::handleRouterMac, Mac: " << address << " (" << (add ? "Add" : "Del")
                                                                           << ")");
}

void VornMacRoutingStatusHelper::handleVirtualRouterMac(const Ovix::EthAddr& address, bool add) {
  // One virtual MAC leaves two trace lines: this one tells the path, the next carries the address
  // and Add or Del.
  QTRACE(trace(), 5, "VornMacRoutingStatusHelper::handleVirtualRouterMac");
  handleRouterMac(address, add);
}

}  // namespace Hardware::VornMact
