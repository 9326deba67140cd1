/*
 * Fills the message that inserts a MAC table entry, adding the dynamic bit, the age status and the
 * software-programmed bit to the base's record. A fill tries the encoder first and turns to the
 * base's checked views when the chip type, core or kind is not served or the encoder refuses the
 * entry. Both ways depend on the chip status given at construction, whose oldest FAP is read
 * during the fill and decides the age.
 */
#include "commands/MactSchanCpuRequestMacAddCmd.h"

#include "platform/qor/FatalAssertion.h"

namespace Hardware::VornMact {

MactSchanCpuRequestMacAddCmd::MactSchanCpuRequestMacAddCmd(const SchanAccel::Fapmask& fapmaskIn,
                                                           const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                           const Ovix::EthAddr& mac, U32 vlanId,
                                                           const Hardware::Vorn::DestinationId& destId,
                                                           Bridging::EntryType entryType)
    : MactSchanCpuRequestCmd(fapmaskIn, vornStatus, mac, vlanId, destId), entryType_(entryType) {
  // Without this the kind would stay macPoll_ and a fill would stop.
  cmdTypeIs(MactCmdType::macInsert_);
}

void MactSchanCpuRequestMacAddCmd::fatalOldestFap() { Qor::fatal("0 && \"Invalid oldestFapInSystem\""); }

inline bool MactSchanCpuRequestMacAddCmd::isDynamic() const {
  return Bridging::entryTypeHas(entryType_, Bridging::kEntryTypeDynamic | Bridging::kEntryTypeController);
}

// Makes the checks of the checked-view path and yields the age. A dynamic entry may not point to
// drop; an entry that is not dynamic may.
inline U8 MactSchanCpuRequestMacAddCmd::checkedAge(U32 traceLevels) const {
  if (isDynamic()) {
    if (traceLevels & (1U << 2)) [[unlikely]]
      traceDynamic();
    if (destId().idType() == Hardware::Vorn::DestinationId::drop().idType()) [[unlikely]]
      Qor::fatal("destId().idType() != Vorn::DestinationId::drop()");
  }
  return ageOfOldestFap(vornStatus()->oldestFapInSystem());
}

MactSchanCpuRequestCmd::InsertFields MactSchanCpuRequestMacAddCmd::insertFieldsOf(U8 age) const {
  // A configured entry gets age 0 whatever the oldest FAP is; other entries get the age passed in.
  return InsertFields{isDynamic() ? 1U : 0U, Bridging::isEntryTypeConfigured(entryType_) ? 0U : age,
                      isSwProgrammed(entryType_) ? 1U : 0U};
}

inline void MactSchanCpuRequestMacAddCmd::fillInsert(U32 levels, SchanAccel::SchanCmdletBuf* buf,
                                                     Hardware::ChipType chipType, U8 coreId) {
  // As the delete's: the encoder writes an insert of the insert's kind only.
  const U64 first = CpuRequestEncoder::firstWordOf(chipType, coreId);
  // cmdTypeIs is public, so the kind can have changed since construction and is tested on each
  // fill.
  if (first == 0 || cmdType() != MactCmdType::macInsert_) [[unlikely]]
    return fillInsertByLayout(levels, buf, chipType, coreId);
  traceFillAt(levels, chipType, coreId);
  if ((levels & (1U << 2)) && isDynamic()) [[unlikely]]
    traceDynamic();
  // The encoder refuses what the checks stop (a dynamic entry to drop, an oldest chip's FAP
  // type without an age): the checked views then stop with their texts, tracing nothing again.
  const Hardware::Vorn::FapType oldestFap = vornStatus()->oldestFapInSystem();
  // The range test comes first, so encode is called only with a type below the size of
  // kAgeOfFapType. When encode refuses, the other path clears buf before it writes, so nothing the
  // encoder left there matters.
  if (oldestFap >= CpuRequestEncoder::kAgeOfFapType.size() ||
      !CpuRequestEncoder::encode<true>(buf, chipType, first, request(), entryType_, oldestFap)) [[unlikely]]
    fillInsertByLayout(0, buf, chipType, coreId);
}

void MactSchanCpuRequestMacAddCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                                   U8 coreId) {
  fillAtTraceLevels<&MactSchanCpuRequestMacAddCmd::fillInsert>(this, buf, chipType, coreId);
}

void MactSchanCpuRequestMacAddCmd::fillInsertByLayout(U32 levels, SchanAccel::SchanCmdletBuf* buf,
                                                      Hardware::ChipType chipType, U8 coreId) const {
  traceFillAndCheckKind(levels, chipType, coreId);
  // The checks run before fillByLayout touches buf.
  const InsertFields fields = insertFieldsOf(checkedAge(levels));
  fillByLayout(buf, chipType, coreId, &fields);
}

void MactSchanCpuRequestMacAddCmd::fillSchanCmdletByLayout(SchanAccel::SchanCmdletBuf* buf,
                                                           Hardware::ChipType chipType, U8 coreId) {
  fillInsertByLayout(fillTraceLevels(), buf, chipType, coreId);
}

void MactSchanCpuRequestMacAddCmd::traceDynamic() const {
  QTRACE(schanTypesTrace(), 2,
         "MactSchanCpuRequestMacAddCmd::fillSchanCmdlet dynamic entryType: " << entryType_ << " destId: " << destId());
}

}  // namespace Hardware::VornMact
