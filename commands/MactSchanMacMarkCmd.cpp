/*
 * Sets the kind macMark_ on a plain traversal; from it the traversal's fill picks the mark bit
 * transplant and leaves the drop action off, so matched entries stay.
 */
#include "commands/MactSchanMacMarkCmd.h"

namespace Hardware::VornMact {

MactSchanMacMarkCmd::MactSchanMacMarkCmd(const SchanAccel::Fapmask& fapmaskIn,
                                         const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, U32 vlanId,
                                         const Hardware::Vorn::DestinationId& destId, Hardware::Vorn::LagMode lagMode,
                                         U32 idxCurrent, U32 idxEnd)
    : MactSchanTraverseCmd(fapmaskIn, vornStatus, vlanId, destId, lagMode, idxCurrent, idxEnd) {
  cmdTypeIs(macMark_);
}

}  // namespace Hardware::VornMact
