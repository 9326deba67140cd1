// A CPU request: inserts or deletes one MAC table entry through the block's CPU request
// record. The message is the header word, the five-word record and two zero words.
#pragma once

#include "commands/MactSchanCmd.h"
#include "platform/ovix/EthAddr.h"

namespace Hardware::VornMact {

class MactSchanCpuRequestCmd : public MactSchanCmd {
 public:
  static constexpr U32 kOpcode = 0x3c;
  static constexpr U32 kMessageWords = 8;
  // Bytes of the message after the header word: the record and the two zero words.
  static constexpr U16 kDataBytes = 28;
  // The record's payload for the drop destination.
  static constexpr U64 kDropPayload = 1933;

  // Throws the destination range exception for a destination value above 0x1FFFF.
  MactSchanCpuRequestCmd(const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                         const Ovix::EthAddr& mac, U32 vlanId, const Hardware::Vorn::DestinationId& destId);
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanCpuRequestCmd"; }

  U32 dwc_write() const override { return kMessageWords; }
  // Fills the 32-byte message for a chip of chipType; the kind must be macInsert or macDelete.
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) override;
  bool verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) override;

  // Test hook: the next stamp of the first chip of the fapmask, from a counter per chip id
  // kept for the process: 10, 11, ..., 249, then 10 again. The fill never writes a stamp.
  U8 stamp();

  const Ovix::EthAddr& mac() const { return mac_; }
  U32 vlanId() const { return vlanId_; }
  const Hardware::Vorn::DestinationId& destId() const { return destId_; }

 private:
  Ovix::EthAddr mac_;
  U32 vlanId_;
  Hardware::Vorn::DestinationId destId_;
};

inline Qor::Ptr<MactSchanCpuRequestCmd> mactSchanCpuRequestCmdFactory(
    const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Ovix::EthAddr& mac, U32 vlanId, const Hardware::Vorn::DestinationId& destId) {
  return Qor::makePtr<MactSchanCpuRequestCmd>(fapmaskIn, vornStatus, mac, vlanId, destId);
}

}  // namespace Hardware::VornMact
