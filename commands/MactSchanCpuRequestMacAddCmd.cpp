#include "commands/MactSchanCpuRequestMacAddCmd.h"

#include "platform/qor/FatalAssertion.h"

namespace Hardware::VornMact {

MactSchanCpuRequestMacAddCmd::MactSchanCpuRequestMacAddCmd(const SchanAccel::Fapmask& fapmaskIn,
                                                           const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                           const Ovix::EthAddr& mac, U32 vlanId,
                                                           const Hardware::Vorn::DestinationId& destId,
                                                           Bridging::EntryType entryType)
    : MactSchanCpuRequestCmd(fapmaskIn, vornStatus, mac, vlanId, destId), entryType_(entryType) {
  cmdTypeIs(MactCmdType::macInsert_);
}

void MactSchanCpuRequestMacAddCmd::fatalOldestFap() { Qor::fatal("0 && \"Invalid oldestFapInSystem\""); }

inline MactSchanCpuRequestCmd::InsertFields MactSchanCpuRequestMacAddCmd::insertFields() const {
  const bool dynamic = Bridging::entryTypeHas(entryType_, Bridging::kEntryTypeDynamic | Bridging::kEntryTypeController);
  if (dynamic) {
    if (schanTypesTrace().enabled(2)) [[unlikely]]
      traceDynamic();
    if (destId().idType() == Hardware::Vorn::DestinationId::drop().idType()) [[unlikely]]
      Qor::fatal("destId().idType() != Vorn::DestinationId::drop()");
  }
  return InsertFields{dynamic ? 1U : 0U, expectedAgeStatus(vornStatus()->oldestFapInSystem(), entryType_),
                      isSwProgrammed(entryType_) ? 1U : 0U};
}

void MactSchanCpuRequestMacAddCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                                   U8 coreId) {
  traceFillAndCheckKind(chipType, coreId);
  const InsertFields fields = insertFields();
  fillRequest(buf, chipType, coreId, &fields);
}

void MactSchanCpuRequestMacAddCmd::fillSchanCmdletByLayout(SchanAccel::SchanCmdletBuf* buf,
                                                           Hardware::ChipType chipType, U8 coreId) {
  traceFillAndCheckKind(chipType, coreId);
  const InsertFields fields = insertFields();
  fillByLayout(buf, chipType, coreId, &fields);
}


void MactSchanCpuRequestMacAddCmd::traceDynamic() const {
  QTRACE(schanTypesTrace(), 2,
         "MactSchanCpuRequestMacAddCmd::fillSchanCmdlet dynamic entryType: " << entryType_ << " destId: " << destId());
}

}  // namespace Hardware::VornMact
