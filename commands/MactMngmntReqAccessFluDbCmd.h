// Turns the flush-database access of management requests on or off. The register exists on
// chip types 5, 7, 8, 9 and 10 only; the builders do not address other chips with it.
#pragma once

#include "commands/MactSchanCmd.h"

namespace Hardware::VornMact {

class MactMngmntReqAccessFluDbCmd : public MactSchanCmd {
 public:
  MactMngmntReqAccessFluDbCmd(const SchanAccel::Fapmask& fapmaskIn,
                              const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, bool accessFluDb);
  const char* fwkType() const override { return "Hardware::VornMact::MactMngmntReqAccessFluDbCmd"; }

  U32 dwc_write() const override;
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) override;
  bool verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) override;

  bool accessFluDb() const { return accessFluDb_; }

 private:
  bool accessFluDb_;
};

inline Qor::Ptr<MactMngmntReqAccessFluDbCmd> mactMngmntReqAccessFluDbCmdFactory(
    const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, bool accessFluDb) {
  return Qor::makePtr<MactMngmntReqAccessFluDbCmd>(fapmaskIn, vornStatus, accessFluDb);
}

}  // namespace Hardware::VornMact
