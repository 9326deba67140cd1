#include "commands/MactSchanMacPollCmd.h"

#include "platform/qor/FatalAssertion.h"

namespace Hardware::VornMact {

MactSchanMacPollCmd::MactSchanMacPollCmd(const SchanAccel::Fapmask& fapmaskIn,
                                         const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                         MactCmdType cmdType, U32 vlanId, const Hardware::Vorn::DestinationId& destId,
                                         Hardware::Vorn::LagMode lagMode, U32 idxCurrent, U32 idxEnd, U32 paMacTable,
                                         U32 maxEntries)
    : MactSchanTraverseCmd(fapmaskIn, vornStatus, vlanId, destId, lagMode, idxCurrent, idxEnd),
      paMacTable_(paMacTable),
      maxEntries_(maxEntries) {
  cmdTypeIs(cmdType);
}

void MactSchanMacPollCmd::fillHeader(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) {
  // Kinds without a traversal stop with the rule's own kind assertion.
  Qor::assertThat(!isTraversalKind(cmdType()) || isPollKind(cmdType()),
                  "cmdType() == macPoll_ || cmdType() == macPollDiff_ || cmdType() == cliPollAll_ || "
                  "cmdType() == cliPollUcast_ || cmdType() == cliPollMcast_");
  MactSchanTraverseCmd::fillHeader(buf, chipType, coreId);
  SchanAccel::cmdletWordIs(buf, kPaMacTableWord, paMacTable_);
  SchanAccel::cmdletWordIs(buf, kMaxEntriesWord, maxEntries_);
}

void MactSchanMacPollCmd::fillRespIntoBuf_py(const U64& buf, U32 /*hver*/, U32 dmacount) {
  U8* resp = reinterpret_cast<U8*>(static_cast<std::uintptr_t>(buf));
  SchanAccel::cmdletWordIs(resp, 1, dmacount);
  SchanAccel::cmdletWordIs(resp, 2, dmacount);
  SchanAccel::cmdletWordIs(resp, 0, (SchanAccel::cmdletWord(resp, 0) & 0x03FFFFFFU) | (kResponseOpcode << 26));
  // The check word is the XOR of the n words from 28 bytes in front, n being the byte 26 bytes
  // in front; the check word itself counts as 0.
  U8* words = resp - 28;
  U8* check = resp - 20;
  const U32 n = resp[-26];
  SchanAccel::cmdletWordIs(check, 0, 0);
  U32 x = 0;
  for (U32 i = 0; i < n; ++i) x ^= SchanAccel::cmdletWord(words, i);
  SchanAccel::cmdletWordIs(check, 0, x);
}

}  // namespace Hardware::VornMact
