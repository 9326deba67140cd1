/*
 * Turns interfaces and LAG destination ids into the values that MAC entries carry. An interface
 * goes through an ordered choice of receive FEC, LAG, system port or null, and the LAG step is a
 * rule the caller can replace. The plain LAG rule does not check the id's range; a caller that
 * needs that asks isLagIdAddressable first.
 */
#include "macaddr/VornDestination.h"

#include "macaddr/VornFecIndex.h"
#include "platform/qor/Trace.h"

namespace Hardware::VornMact {

namespace {

using Hardware::Vorn::DestIdType;
using Hardware::Vorn::DestinationId;
using Hardware::Vorn::kLagDestinationBits;
using Hardware::Vorn::kNoSystemPhyPortId;

const Qor::TraceFacility& trace() { return Qor::traceFacility("VornMacAddrSm"); }

}  // namespace

DestinationId checkedDestinationId(U32 value, DestIdType idType) {
  return Hardware::Vorn::checkDestinationRange(DestinationId(value, static_cast<U8>(idType)));
}

DestinationId destIdFromLagDestId(const Hardware::Vorn::LagDestinationId& lagDestId) {
  if (!lagDestId.valid) return DestinationId::null();
  // The OR can merge ids: LAG id 5 gives 0xC005, and so does 0x4005.
  if (lagDestId.isLag) return DestinationId((lagDestId.lagId | kLagDestinationBits) & 0xFFFF, static_cast<U8>(DestIdType::lag));
  return DestinationId(lagDestId.sysPortId, static_cast<U8>(DestIdType::sysPort));
}

bool isLagIdAddressable(const Hardware::Vorn::Status& vornStatus, const Hardware::Vorn::LagDestinationId& lagDestId) {
  if (!lagDestId.isLag) return true;
  // Comparing with the mask works while the mask is a run of low one bits: with 0x7FF, id 0x7FF
  // passes and 0x800 fails.
  return lagDestId.lagId <= vornStatus.maxLagId() &&
         lagDestId.lagId <= Hardware::Vorn::lagIdMaskForMode(vornStatus.oldestFapInSystem(), vornStatus.lagMode());
}

DestinationId destIdFromIntf(const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, const Ovix::IntfId& intf,
                             const LagDestIdRule& fromLagDestId) {
  const Hardware::Vorn::LagDestinationId* lag = vornStatus->lagStatus(intf);
  if (intf.isRouter() || intf.isCpu()) {
    return checkedDestinationId(vornFecReceiveL2FecIndex(vornStatus), DestIdType::fec);
  }
  // An invalid LAG entry ends the search with null and does not fall back to the system port.
  if (lag != nullptr) {
    if (lag->valid) return fromLagDestId(*lag);
    QTRACE(trace(), 9, "Invalid lagDestId for " << intf);
    return DestinationId::null();
  }
  const U16 port = vornStatus->systemPhyPortId(intf);
  if (port != kNoSystemPhyPortId) return DestinationId(port, static_cast<U8>(DestIdType::sysPort));
  QTRACE(trace(), 9, intf << " not found in lagStatus or systemPhyPortId");
  return DestinationId::null();
}

}  // namespace Hardware::VornMact
