// A traversal that makes the chip set the mark bit (payload bit 22) of the software-programmed unicast entries of the range.
#pragma once

#include "commands/MactSchanTraverseCmd.h"

namespace Hardware::VornMact {

class MactSchanMacMarkCmd : public MactSchanTraverseCmd {
 public:
  MactSchanMacMarkCmd(const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                      U32 vlanId, const Hardware::Vorn::DestinationId& destId, Hardware::Vorn::LagMode lagMode,
                      U32 idxCurrent, U32 idxEnd);
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanMacMarkCmd"; }
};

inline Qor::Ptr<MactSchanMacMarkCmd> mactSchanMacMarkCmdFactory(const SchanAccel::Fapmask& fapmaskIn,
                                                   const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, U32 vlanId,
                                                   const Hardware::Vorn::DestinationId& destId,
                                                   Hardware::Vorn::LagMode lagMode, U32 idxCurrent, U32 idxEnd) {
  return Qor::makePtr<MactSchanMacMarkCmd>(fapmaskIn, vornStatus, vlanId, destId, lagMode, idxCurrent, idxEnd);
}

}  // namespace Hardware::VornMact
