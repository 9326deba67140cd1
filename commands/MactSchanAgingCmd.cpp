/*
 * Makes and checks the one-register message that starts an aging pass. Both the fill and the
 * verify hook take the value from agingIndex, so what is written and what is expected follow the
 * same rule; the command stores no index, and each of them works it out from the chip type it is
 * given.
 */
#include "commands/MactSchanAgingCmd.h"

#include "commands/MactSchanRegisterCmdlet.h"
#include "registers/VornMactAgeMachineCurrentIndex.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace Hardware::VornMact {

namespace {
constexpr const char* kClassName = "MactSchanAgingCmd";
// The aging machine starts its pass this far beyond the table's last entry.
constexpr U32 kAgingIndexBeyondTable = 32;
}  // namespace

MactSchanAgingCmd::MactSchanAgingCmd(const SchanAccel::Fapmask& fapmaskIn,
                                     const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus)
    : MactSchanCmd(fapmaskIn, vornStatus) {
  cmdTypeIs(macAging_);
}

U32 MactSchanAgingCmd::dwc_write() const { return RegisterCmdlet::kMessageWords; }

U32 MactSchanAgingCmd::agingIndex(Hardware::ChipType chipType) {
  // The index depends on the chip type alone: a table of 1000 entries, for example, would give
  // 1000 + 32 = 1032.
  return lemNofEntries(chipType) + kAgingIndexBeyondTable;
}

void MactSchanAgingCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) {
  QTRACE(schanTypesTrace(), 9,
         "MactSchanAgingCmd::fillSchanCmdlet chipType: " << chipType << " coreId: " << unsigned{coreId});
  auto reg = RegisterCmdlet::fill<Hardware::VornMactAgeMachineCurrentIndex>(*this, buf, chipType, coreId, true);
  // Worked out on each fill, since the chip type is known only here and not in the constructor.
  reg.mactAgeMachineCurrentIndexIs(agingIndex(chipType));
}

bool MactSchanAgingCmd::verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) {
  U8* buf = RegisterCmdlet::messageAt(cmdlet);
  if (!RegisterCmdlet::verifyHeader<Hardware::VornMactAgeMachineCurrentIndex>(kClassName, buf, chipType, coreId)) {
    return false;
  }
  Hardware::VornMactAgeMachineCurrentIndex reg(chipType, buf + RegisterCmdlet::kImageByte, 4, true, 0);
  return RegisterCmdlet::verifyValue(kClassName, "mactAgeMachineCurrentIndex", reg.mactAgeMachineCurrentIndex(),
                                     agingIndex(chipType));
}

}  // namespace Hardware::VornMact
