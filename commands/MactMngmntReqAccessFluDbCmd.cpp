/*
 * Makes and checks the register-write message that carries one flag to the MAC table block. The
 * fill has RegisterCmdlet write the header and hand back a view of the register, then sets the
 * flag through that view; the verify hook reads such a message back and compares its flag with the
 * one this command was made with.
 */
#include "commands/MactMngmntReqAccessFluDbCmd.h"

#include "commands/MactSchanRegisterCmdlet.h"
#include "registers/VornMactMngmntReqFluDbConfiguration.h"

namespace Hardware::VornMact {

namespace {
constexpr const char* kClassName = "MactMngmntReqAccessFluDbCmd";
}  // namespace

MactMngmntReqAccessFluDbCmd::MactMngmntReqAccessFluDbCmd(const SchanAccel::Fapmask& fapmaskIn,
                                                         const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                         bool accessFluDb)
    : MactSchanCmd(fapmaskIn, vornStatus), accessFluDb_(accessFluDb) {
  // The base constructor leaves the kind at macPoll_, so it is set here.
  cmdTypeIs(macMngmntReqAccessFluDb_);
}

U32 MactMngmntReqAccessFluDbCmd::dwc_write() const { return RegisterCmdlet::kMessageWords; }

void MactMngmntReqAccessFluDbCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                                  U8 coreId) {
  QTRACE(schanTypesTrace(), 9,
         "MactMngmntReqAccessFluDbCmd::fillSchanCmdlet chipType: " << chipType << " coreId: " << unsigned{coreId}
                                                                   << " accessFluDb: " << accessFluDb_);
  auto reg = RegisterCmdlet::fill<Hardware::VornMactMngmntReqFluDbConfiguration>(*this, buf, chipType, coreId, false);
  reg.mactMngmntReqAccessFluDbIs(accessFluDb_ ? 1 : 0);
}

bool MactMngmntReqAccessFluDbCmd::verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) {
  U8* buf = RegisterCmdlet::messageAt(cmdlet);
  // The header must match before the bytes at kImageByte are read as this register; a mismatch
  // ends the check with false.
  if (!RegisterCmdlet::verifyHeader<Hardware::VornMactMngmntReqFluDbConfiguration>(kClassName, buf, chipType, coreId)) {
    return false;
  }
  Hardware::VornMactMngmntReqFluDbConfiguration reg(chipType, buf + RegisterCmdlet::kImageByte, 4, true, 0);
  return RegisterCmdlet::verifyValue(kClassName, "mactMngmntReqAccessFluDb", reg.mactMngmntReqAccessFluDb(),
                                     accessFluDb_ ? 1 : 0);
}

}  // namespace Hardware::VornMact
