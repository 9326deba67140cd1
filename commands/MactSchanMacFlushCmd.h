// A traversal that makes the chip delete the learned (dynamic, not software-programmed) entries of the range that match the VLAN and the destination; the response is not read.
#pragma once

#include "commands/MactSchanTraverseCmd.h"

namespace Hardware::VornMact {

class MactSchanMacFlushCmd : public MactSchanTraverseCmd {
 public:
  MactSchanMacFlushCmd(const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                      U32 vlanId, const Hardware::Vorn::DestinationId& destId, Hardware::Vorn::LagMode lagMode,
                      U32 idxCurrent, U32 idxEnd);
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanMacFlushCmd"; }

  // A flush's result is not examined: no response word is read back.
  U32 dwc_read() const override { return 0; }
};

inline Qor::Ptr<MactSchanMacFlushCmd> mactSchanMacFlushCmdFactory(const SchanAccel::Fapmask& fapmaskIn,
                                                   const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, U32 vlanId,
                                                   const Hardware::Vorn::DestinationId& destId,
                                                   Hardware::Vorn::LagMode lagMode, U32 idxCurrent, U32 idxEnd) {
  return Qor::makePtr<MactSchanMacFlushCmd>(fapmaskIn, vornStatus, vlanId, destId, lagMode, idxCurrent, idxEnd);
}

}  // namespace Hardware::VornMact
