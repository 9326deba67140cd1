// Data-plane learning on a simulated chip: a frame from a system port makes the chip enter a
// dynamic entry for its source MAC in its VLAN, or move the dynamic entry it holds for that
// key to the new port. A static entry of the key is never learned over: the frame's learn is
// dropped and the entry stays as software wrote it. Aging passes then age and remove the
// dynamic entries (SimChip).
#pragma once

#include <optional>

#include "platform/ovix/EthAddr.h"
#include "platform/sim/SimChip.h"

namespace Sim {

// False when the chip did not learn: a static entry holds the key, or the table is full.
inline bool dataPlaneLearn(SimChip& chip, const Ovix::EthAddr& mac, U16 vlan, U16 sysPort) {
  const std::optional<SimMacEntry> held = chip.entry(mac, vlan);
  if (held && !held->dynamic()) return false;
  return chip.entryIs(SimMacEntry::learned(chip.chipType(), mac, vlan, sysPort));
}

}  // namespace Sim
