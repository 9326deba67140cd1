// Data-plane learning on a simulated chip: a frame from a system port makes the chip enter a
// dynamic entry for its source MAC in its VLAN, or move the entry it holds for that key to
// the new port. Aging passes then age and remove such entries (SimChip).
#pragma once

#include "platform/ovix/EthAddr.h"
#include "platform/sim/SimChip.h"

namespace Sim {

// False when the table is full.
inline bool dataPlaneLearn(SimChip& chip, const Ovix::EthAddr& mac, U16 vlan, U16 sysPort) {
  return chip.entryIs(SimMacEntry::learned(chip.chipType(), mac, vlan, sysPort));
}

}  // namespace Sim
