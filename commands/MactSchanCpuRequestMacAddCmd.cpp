#include "commands/MactSchanCpuRequestMacAddCmd.h"

#include "platform/qor/FatalAssertion.h"
#include "registers/VornMactCpuRequestRequest.h"

namespace Hardware::VornMact {

MactSchanCpuRequestMacAddCmd::MactSchanCpuRequestMacAddCmd(const SchanAccel::Fapmask& fapmaskIn,
                                                           const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                           const Ovix::EthAddr& mac, U32 vlanId,
                                                           const Hardware::Vorn::DestinationId& destId,
                                                           Bridging::EntryType entryType)
    : MactSchanCpuRequestCmd(fapmaskIn, vornStatus, mac, vlanId, destId), entryType_(entryType) {
  cmdTypeIs(MactCmdType::macInsert_);
}

U8 MactSchanCpuRequestMacAddCmd::expectedAgeStatus(Hardware::Vorn::FapType oldestFapInSystem,
                                                   Bridging::EntryType entryType) {
  U8 age = 0;
  switch (oldestFapInSystem) {
    case Hardware::Vorn::fapTypeGen1_: age = 3; break;
    case Hardware::Vorn::fapTypeGen3_:
    case Hardware::Vorn::fapTypeGen4_: age = 7; break;
    default: Qor::fatal("0 && \"Invalid oldestFapInSystem\"");
  }
  return Bridging::isEntryTypeConfigured(entryType) ? 0 : age;
}

bool MactSchanCpuRequestMacAddCmd::isSwProgrammed(Bridging::EntryType entryType) {
  return entryType != Bridging::EntryType::learnedDynamic && entryType != Bridging::EntryType::remoteLearned;
}

void MactSchanCpuRequestMacAddCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                                   U8 coreId) {
  MactSchanCpuRequestCmd::fillSchanCmdlet(buf, chipType, coreId);
  Hardware::VornMactCpuRequestRequest record(chipType, buf + 4, kDataBytes, false, 0);
  const bool dynamic = Bridging::isEntryTypeDynamic(entryType_) || Bridging::isEntryTypeController(entryType_);
  if (dynamic) {
    QTRACE(schanTypesTrace(), 2,
           "MactSchanCpuRequestMacAddCmd::fillSchanCmdlet dynamic entryType: " << entryType_ << " destId: " << destId());
    Qor::assertThat(destId().idType() != Hardware::Vorn::DestinationId::drop().idType(),
                    "destId().idType() != Vorn::DestinationId::drop()");
  }
  record.lemReqPayloadIsDynamicIs(dynamic ? 1 : 0);
  record.lemReqAgePayloadAgeStatusIs(expectedAgeStatus(vornStatus()->oldestFapInSystem(), entryType_));
  record.lemReqPayloadSwProgrammedBitIs(isSwProgrammed(entryType_) ? 1 : 0);
}

}  // namespace Hardware::VornMact
