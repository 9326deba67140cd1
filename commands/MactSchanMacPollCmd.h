// A poll of one range of the MAC table: the chip copies the entries the rule selects, at most
// maxEntries of them, 20 bytes each, to the DMA address paMacTable. The kind is one of the
// poll kinds, macPoll to cliPollMcast.
#pragma once

#include "commands/MactSchanTraverseCmd.h"

namespace Hardware::VornMact {

class MactSchanMacPollCmd : public MactSchanTraverseCmd {
 public:
  static constexpr U32 kPaMacTableWord = 10;
  static constexpr U32 kMaxEntriesWord = 11;

  MactSchanMacPollCmd(const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                      MactCmdType cmdType, U32 vlanId, const Hardware::Vorn::DestinationId& destId,
                      Hardware::Vorn::LagMode lagMode, U32 idxCurrent, U32 idxEnd, U32 paMacTable, U32 maxEntries);
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanMacPollCmd"; }

  // The traversal header, then the DMA address and the entry limit. A poll whose kind is
  // another traversal kind stops here: it would flush, mark or sweep instead of reporting.
  void fillHeader(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) override;

  // Test hook: makes the response at address buf look like a completed poll that copied
  // dmacount entries (response opcode 0x3f, both counts dmacount), and completes the check word
  // that the S-channel library keeps 20 bytes in front of a response. hver is not used.
  void fillRespIntoBuf_py(const U64& buf, U32 hver, U32 dmacount);

  U32 paMacTable() const { return paMacTable_; }
  U32 maxEntries() const { return maxEntries_; }

 private:
  U32 paMacTable_;
  U32 maxEntries_;
};

inline Qor::Ptr<MactSchanMacPollCmd> mactSchanMacPollCmdFactory(
    const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, MactCmdType cmdType,
    U32 vlanId, const Hardware::Vorn::DestinationId& destId, Hardware::Vorn::LagMode lagMode, U32 idxCurrent,
    U32 idxEnd, U32 paMacTable, U32 maxEntries) {
  return Qor::makePtr<MactSchanMacPollCmd>(fapmaskIn, vornStatus, cmdType, vlanId, destId, lagMode, idxCurrent, idxEnd,
                                           paMacTable, maxEntries);
}

}  // namespace Hardware::VornMact
