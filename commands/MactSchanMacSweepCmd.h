// A traversal that makes the chip delete the software-programmed unicast entries of the range whose mark bit is still set.
#pragma once

#include "commands/MactSchanTraverseCmd.h"

namespace Hardware::VornMact {

class MactSchanMacSweepCmd : public MactSchanTraverseCmd {
 public:
  MactSchanMacSweepCmd(const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                      U32 vlanId, const Hardware::Vorn::DestinationId& destId, Hardware::Vorn::LagMode lagMode,
                      U32 idxCurrent, U32 idxEnd);
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanMacSweepCmd"; }
};

inline Qor::Ptr<MactSchanMacSweepCmd> mactSchanMacSweepCmdFactory(const SchanAccel::Fapmask& fapmaskIn,
                                                   const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, U32 vlanId,
                                                   const Hardware::Vorn::DestinationId& destId,
                                                   Hardware::Vorn::LagMode lagMode, U32 idxCurrent, U32 idxEnd) {
  return Qor::makePtr<MactSchanMacSweepCmd>(fapmaskIn, vornStatus, vlanId, destId, lagMode, idxCurrent, idxEnd);
}

}  // namespace Hardware::VornMact
