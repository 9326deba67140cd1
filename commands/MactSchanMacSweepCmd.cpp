/*
 * Sets the kind macSweep_ on a plain traversal; from it the traversal's fill compares the mark and
 * sweep bits and turns on the drop action for matching entries.
 */
#include "commands/MactSchanMacSweepCmd.h"

namespace Hardware::VornMact {

MactSchanMacSweepCmd::MactSchanMacSweepCmd(const SchanAccel::Fapmask& fapmaskIn,
                                         const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, U32 vlanId,
                                         const Hardware::Vorn::DestinationId& destId, Hardware::Vorn::LagMode lagMode,
                                         U32 idxCurrent, U32 idxEnd)
    : MactSchanTraverseCmd(fapmaskIn, vornStatus, vlanId, destId, lagMode, idxCurrent, idxEnd) {
  cmdTypeIs(macSweep_);
}

}  // namespace Hardware::VornMact
