/*
 * Builds the register write that configures the event FIFO and checks such a message afterwards.
 * RegisterCmdlet::fill lays down header and address and returns a view into the buffer, through
 * which the fields are set. The verify method compares against the same constants and the stored
 * olpProcessorEnabled_, so a changed setting has to reach both methods.
 */
#include "commands/MactSchanEventFifoCfgCmd.h"

#include "commands/MactSchanRegisterCmdlet.h"
#include "platform/qor/FatalAssertion.h"
#include "registers/VornMactEventFifoConfiguration.h"

namespace Hardware::VornMact {

namespace {

constexpr const char* kClassName = "MactSchanEventFifoCfgCmd";
constexpr Hardware::Vorn::FapMaskType kFirstMaskType = 2;
constexpr Hardware::Vorn::FapMaskType kLastMaskType = 6;

constexpr U8 kForwardingProfile = 3;
constexpr U8 kFullThreshold = 0x7f;
constexpr U8 kExceedLimitStamp = 0xff;


}  // namespace

MactSchanEventFifoCfgCmd::MactSchanEventFifoCfgCmd(const SchanAccel::Fapmask& fapmaskIn,
                                                   const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                   bool olpProcessorEnabled)
    : MactSchanCmd(fapmaskIn, vornStatus), olpProcessorEnabled_(olpProcessorEnabled) {
  cmdTypeIs(macEventFifoCfg_);
}

// Three words: header, address and a single word of register image.
U32 MactSchanEventFifoCfgCmd::dwc_write() const { return RegisterCmdlet::kMessageWords; }

Qor::Ptr<Hardware::Vorn::FapMaskTypeList> MactSchanEventFifoCfgCmd::fapMaskTypesList() {
  // The initializer runs once, on the first call, and C++ makes that safe across threads. The loop
  // includes both ends, giving types 2, 3, 4, 5 and 6. Callers share this one list, so a change
  // made to it through the pointer shows up for every command.
  static const Qor::Ptr<Hardware::Vorn::FapMaskTypeList> allFapMaskTypes = [] {
    auto list = Hardware::Vorn::fapMaskTypeListFactory();
    for (Hardware::Vorn::FapMaskType t = kFirstMaskType; t <= kLastMaskType; ++t) list->maskTypeIs(t);
    return list;
  }();
  Qor::assertThat(!allFapMaskTypes->maskTypes().empty(), "allFapMaskTypes->maskTypes()");
  return allFapMaskTypes;
}

void MactSchanEventFifoCfgCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                               U8 coreId) {
  QTRACE(schanTypesTrace(), 9,
         "MactSchanEventFifoCfgCmd::fillSchanCmdlet chipType: " << chipType << " coreId: " << unsigned{coreId}
                                                                << " olpProcessorEnabled: " << olpProcessorEnabled_);
  // Has to come before the setters: it zeroes the slot, and reg points into buf, so each setter
  // writes straight into the message.
  auto reg = RegisterCmdlet::fill<Hardware::VornMactEventFifoConfiguration>(*this, buf, chipType, coreId, false);
  reg.mactEventFifoAccessFidDbIs(1);
  reg.mactEventFifoEventForwardingProfileBmactIs(kForwardingProfile);
  reg.mactEventFifoEnableOlpIs(olpProcessorEnabled_ ? 1 : 0);
  // These two fields are written only where the view reports them valid. The verify method asks
  // the same questions, so the conditions must stay alike in both.
  if (reg.isMactEventFifoFullThresholdValid()) reg.mactEventFifoFullThresholdIs(kFullThreshold);
  if (reg.isMactLearnEventExceedLimitStampValid()) reg.mactLearnEventExceedLimitStampIs(kExceedLimitStamp);
}

bool MactSchanEventFifoCfgCmd::verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) {
  U8* buf = RegisterCmdlet::messageAt(cmdlet);
  if (!RegisterCmdlet::verifyHeader<Hardware::VornMactEventFifoConfiguration>(kClassName, buf, chipType, coreId)) {
    return false;
  }
  Hardware::VornMactEventFifoConfiguration reg(chipType, buf + RegisterCmdlet::kImageByte, 4, true, 0);
  // The && chain stops at the first wrong value, so one mismatch gives one trace line; ok then
  // keeps the later checks from running.
  bool ok = RegisterCmdlet::verifyValue(kClassName, "mactEventFifoAccessFidDb", reg.mactEventFifoAccessFidDb(), 1) &&
            RegisterCmdlet::verifyValue(kClassName, "mactEventFifoEventForwardingProfileBmact",
                                        reg.mactEventFifoEventForwardingProfileBmact(), kForwardingProfile) &&
            RegisterCmdlet::verifyValue(kClassName, "mactEventFifoEnableOlp", reg.mactEventFifoEnableOlp(),
                                        olpProcessorEnabled_ ? 1 : 0);
  if (ok && reg.isMactEventFifoFullThresholdValid()) {
    ok = RegisterCmdlet::verifyValue(kClassName, "mactEventFifoFullThreshold", reg.mactEventFifoFullThreshold(),
                                     kFullThreshold);
  }
  if (ok && reg.isMactLearnEventExceedLimitStampValid()) {
    ok = RegisterCmdlet::verifyValue(kClassName, "mactLearnEventExceedLimitStamp",
                                     reg.mactLearnEventExceedLimitStamp(), kExceedLimitStamp);
  }
  return ok;
}

}  // namespace Hardware::VornMact
