// Whether a dynamic entry that software programmed for another source is written to the
// hardware again: its source (the VXLAN received hosts, the layer-2 RIB output, the MLAG peer)
// still holds it and its age status is low. Reads the sources, changes nothing. Any source may
// be missing; a missing one holds nothing.
#pragma once

#include "platform/ixo/ReceivedHostTable.h"
#include "platform/state/L2Rib.h"
#include "platform/state/Mlag.h"
#include "poller/VornMacTable.h"

namespace Hardware::VornMact {

struct RefreshSources {
  const Ixo::VXLAN::ReceivedHostTable* receivedHostTable = nullptr;
  const L2Rib::HostOutput* l2RibOutput = nullptr;
  const Mlag::Status* mlagStatus = nullptr;
  const Mlag::HostTable* mlagHostTable = nullptr;
};

// The highest age status that is refreshed: an insert writes 3 or 7, aging lowers it.
inline constexpr U8 kRefreshMaxAgeStatus = 2;

bool refreshProgrammedDynamicEntry(const VornMacTableEntry& entry, const RefreshSources& sources);

}  // namespace Hardware::VornMact
