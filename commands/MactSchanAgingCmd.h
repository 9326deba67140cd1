// Starts one pass of the chip's aging machine: writes the age machine's current index with
// the chip type's number of table entries plus 32.
#pragma once

#include "commands/MactSchanCmd.h"

namespace Hardware::VornMact {

class MactSchanAgingCmd : public MactSchanCmd {
 public:
  MactSchanAgingCmd(const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus);
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanAgingCmd"; }

  U32 dwc_write() const override;
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) override;
  bool verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) override;

  // The index the command writes on a chip type.
  static U32 agingIndex(Hardware::ChipType chipType);
};

inline Qor::Ptr<MactSchanAgingCmd> mactSchanAgingCmdFactory(const SchanAccel::Fapmask& fapmaskIn,
                                                            const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus) {
  return Qor::makePtr<MactSchanAgingCmd>(fapmaskIn, vornStatus);
}

}  // namespace Hardware::VornMact
