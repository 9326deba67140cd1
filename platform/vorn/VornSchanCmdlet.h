// The chip platform's base of every S-channel command: it keeps the chips the command is for
// (in the library base) and the chip system status, from which it tells a ring the chip type
// of each target chip.
#pragma once

#include "platform/qor/Ptr.h"
#include "platform/schanaccel/SchanCmd.h"
#include "platform/vorn/Status.h"

namespace Hardware::Vorn {

class VornSchanCmdlet : public SchanAccel::SchanCmdBase {
 public:
  VornSchanCmdlet(const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Status>& vornStatus);
  const char* fwkType() const override { return "Hardware::Vorn::VornSchanCmdlet"; }

  const SchanAccel::Fapmask& fapmaskIn() const { return fapmask(); }
  const Qor::Ptr<const Status>& vornStatus() const { return vornStatus_; }

  // The chip type of one chip of the status: its FAP mask type, then that type's chip type;
  // 0 for a chip the status does not know (or without a status).
  Hardware::ChipType chipTypeOf(SchanAccel::FapId fap) const override;
  // Commands on the same chip status resolve chip types alike.
  const void* chipTypeSource() const override { return vornStatus_.get(); }

  // Test hook: reads a filled message at address cmdlet back against the command; true when
  // every word the fill writes matches. The address is a plain number so that scripts can
  // pass it; the base knows no message and answers false.
  virtual bool verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId);

 private:
  Qor::Ptr<const Status> vornStatus_;
};

}  // namespace Hardware::Vorn
