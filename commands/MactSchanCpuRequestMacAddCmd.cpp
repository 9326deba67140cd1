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

inline CpuRequestEncoder::Insert MactSchanCpuRequestMacAddCmd::checkedInsert(U32 traceLevels) const {
  if (Bridging::entryTypeHas(entryType_, Bridging::kEntryTypeDynamic | Bridging::kEntryTypeController)) {
    if (traceLevels & (1U << 2)) [[unlikely]]
      traceDynamic();
    if (destId().idType() == Hardware::Vorn::DestinationId::drop().idType()) [[unlikely]]
      Qor::fatal("destId().idType() != Vorn::DestinationId::drop()");
  }
  return CpuRequestEncoder::Insert{entryType_, ageOfOldestFap(vornStatus()->oldestFapInSystem())};
}

MactSchanCpuRequestCmd::InsertFields MactSchanCpuRequestMacAddCmd::insertFieldsOf(
    const CpuRequestEncoder::Insert& insert) const {
  const bool dynamic = Bridging::entryTypeHas(entryType_, Bridging::kEntryTypeDynamic | Bridging::kEntryTypeController);
  return InsertFields{dynamic ? 1U : 0U, Bridging::isEntryTypeConfigured(entryType_) ? 0U : insert.age,
                      isSwProgrammed(entryType_) ? 1U : 0U};
}

inline void MactSchanCpuRequestMacAddCmd::fillInsert(U32 levels, SchanAccel::SchanCmdletBuf* buf,
                                                     Hardware::ChipType chipType, U8 coreId) {
  traceFillAndCheckKind(levels, chipType, coreId);
  const CpuRequestEncoder::Insert insert = checkedInsert(levels);
  if (!encodeRequest(buf, chipType, coreId, &insert)) [[unlikely]]
    fillInsertByLayout(buf, chipType, coreId, insert);
}

void MactSchanCpuRequestMacAddCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                                   U8 coreId) {
  fillAtTraceLevels<&MactSchanCpuRequestMacAddCmd::fillInsert>(this, buf, chipType, coreId);
}

void MactSchanCpuRequestMacAddCmd::fillInsertByLayout(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                                      U8 coreId, CpuRequestEncoder::Insert insert) const {
  const InsertFields fields = insertFieldsOf(insert);
  fillByLayout(buf, chipType, coreId, &fields);
}

void MactSchanCpuRequestMacAddCmd::fillSchanCmdletByLayout(SchanAccel::SchanCmdletBuf* buf,
                                                           Hardware::ChipType chipType, U8 coreId) {
  const U32 levels = fillTraceLevels();
  traceFillAndCheckKind(levels, chipType, coreId);
  fillInsertByLayout(buf, chipType, coreId, checkedInsert(levels));
}


void MactSchanCpuRequestMacAddCmd::traceDynamic() const {
  QTRACE(schanTypesTrace(), 2,
         "MactSchanCpuRequestMacAddCmd::fillSchanCmdlet dynamic entryType: " << entryType_ << " destId: " << destId());
}

}  // namespace Hardware::VornMact
