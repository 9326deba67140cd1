// Destinations of MAC entries: the range rule of a destination value, and the rules that turn
// an interface or a LAG destination id into the destination the chip's MAC table holds.
#pragma once

#include <functional>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Ptr.h"
#include "platform/vorn/DestinationId.h"
#include "platform/vorn/Status.h"

namespace Hardware::VornMact {

// A destination of that value and id type; a value above 0x1FFFF throws the range exception.
Hardware::Vorn::DestinationId checkedDestinationId(U32 value, Hardware::Vorn::DestIdType idType);

// A LAG destination id as a destination: null when not valid; a LAG gives type 3 with the LAG
// id ORed with 0xC000 (16 bits); a single port gives type 2 with its system port id.
Hardware::Vorn::DestinationId destIdFromLagDestId(const Hardware::Vorn::LagDestinationId& lagDestId);

// Whether the chips can address the LAG id of a LAG destination id: the id is within the chip
// status's maxLagId and the LAG id mask of its LAG mode (above either it would reach the chips
// as another LAG's id, or none). A destination id that is not a LAG always is.
bool isLagIdAddressable(const Hardware::Vorn::Status& vornStatus, const Hardware::Vorn::LagDestinationId& lagDestId);

using LagDestIdRule = std::function<Hardware::Vorn::DestinationId(const Hardware::Vorn::LagDestinationId&)>;

// An interface as a destination: "Router" and "Cpu" give the receive FEC; an interface of
// lagStatus gives fromLagDestId of its valid LAG destination id (null when not valid), even
// when it also has a system port; otherwise its system port id; the null destination when
// it has none.
Hardware::Vorn::DestinationId destIdFromIntf(const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                             const Ovix::IntfId& intf,
                                             const LagDestIdRule& fromLagDestId = destIdFromLagDestId);

}  // namespace Hardware::VornMact
