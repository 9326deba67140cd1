// Sets up the learn-event FIFO: access to the FID database, forwarding profile 3, and event
// delivery to the offload processor on or off. Sent only to the chips of FAP mask types 2 to 6.
#pragma once

#include "commands/MactSchanCmd.h"
#include "platform/vorn/FapMaskTypeList.h"

namespace Hardware::VornMact {

class MactSchanEventFifoCfgCmd : public MactSchanCmd {
 public:
  MactSchanEventFifoCfgCmd(const SchanAccel::Fapmask& fapmaskIn,
                           const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, bool olpProcessorEnabled);
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanEventFifoCfgCmd"; }

  U32 dwc_write() const override;
  // One list for every event FIFO command of the process, made on the first call.
  Qor::Ptr<Hardware::Vorn::FapMaskTypeList> fapMaskTypesList() override;
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) override;
  bool verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) override;

  bool olpProcessorEnabled() const { return olpProcessorEnabled_; }

 private:
  bool olpProcessorEnabled_;
};

inline Qor::Ptr<MactSchanEventFifoCfgCmd> mactSchanEventFifoCfgCmdFactory(
    const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    bool olpProcessorEnabled) {
  return Qor::makePtr<MactSchanEventFifoCfgCmd>(fapmaskIn, vornStatus, olpProcessorEnabled);
}

}  // namespace Hardware::VornMact
