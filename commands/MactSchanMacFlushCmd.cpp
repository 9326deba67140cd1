/*
 * Sets the kind macFlush_ on a plain traversal; from it the traversal's fill compares the dynamic
 * and software-programmed bits and turns on the drop action.
 */
#include "commands/MactSchanMacFlushCmd.h"

namespace Hardware::VornMact {

MactSchanMacFlushCmd::MactSchanMacFlushCmd(const SchanAccel::Fapmask& fapmaskIn,
                                         const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, U32 vlanId,
                                         const Hardware::Vorn::DestinationId& destId, Hardware::Vorn::LagMode lagMode,
                                         U32 idxCurrent, U32 idxEnd)
    : MactSchanTraverseCmd(fapmaskIn, vornStatus, vlanId, destId, lagMode, idxCurrent, idxEnd) {
  cmdTypeIs(macFlush_);
}

}  // namespace Hardware::VornMact
