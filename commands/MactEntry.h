// A test aid for scripted tests: writes one polled entry into a DMA copy of the MAC table, in
// the format in which the chip copies a table entry (the CPU request record), so that the poll
// decode can be exercised without hardware. Nothing in the agent calls it.
#pragma once

#include "agent/VornMactInfo.h"
#include "commands/AgeStatus.h"
#include "platform/ovix/EthAddr.h"
#include "platform/qor/Ptr.h"
#include "platform/vorn/ChipTable.h"
#include "platform/vorn/DestinationId.h"

namespace Hardware::VornMact {

class MactEntry : public Qor::PtrInterface {
 public:
  static constexpr U32 kEntryBytes = 20;

  MactEntry() = default;
  const char* fwkType() const override { return "Hardware::VornMact::MactEntry"; }

  // Writes entry idx (from 0) of chunk (from 1) of the copy that mactInfo describes: MAC,
  // VLAN, the destination's value as payload, the FEC bit for a FEC destination, the
  // software-programmed and dynamic bits, and the age status. Stops on the null destination,
  // and on a chunk or index outside the copy rather than write outside its block.
  static void fillMactEntry_py(const VornMactInfo& mactInfo, ChipType chipType, U32 chunk, U32 idx, U16 vlanId,
                               const Ovix::EthAddr& ethAddr, const Vorn::DestinationId& destId, bool isDynamic,
                               bool isProgrammed, AgeStatus age);
};

// A new MactEntry; the framework makes it by the type name "Hardware::VornMact::MactEntry" too.
Qor::Ptr<MactEntry> mactEntryFactory(const Qor::Name& name = {});

}  // namespace Hardware::VornMact
