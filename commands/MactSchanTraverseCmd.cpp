/*
 * Builds and checks the message that makes a chip walk an index range of its MAC table and report,
 * delete or alter the entries a rule matches. The kind set by the derived constructor decides the
 * rule. A fill writes the header and range first and the rule second; the rule pairs compare data
 * with masks in which 1 means don't-care. Response words are stored with a notification on change,
 * and the verify method refills a message to compare with the given one.
 */
#include "commands/MactSchanTraverseCmd.h"

#include <cstring>

#include "platform/qor/FatalAssertion.h"
#include "registers/VornMactFlushDbRequest.h"

namespace Hardware::VornMact {

namespace {

using Hardware::Vorn::DestIdType;

constexpr U8 idTypeOf(DestIdType t) { return static_cast<U8>(t); }
// Shifting a 64-bit value by 64 is undefined in C++, so widths from 64 up take the other branch.
// For 3 bits the result is (1 << 3) - 1 = 7, for 0 bits it is 0.
constexpr U64 allOnes(U32 bits) { return bits >= 64 ? ~U64{0} : (U64{1} << bits) - 1; }

// Word indexes of the message.
constexpr U32 kWidthWord = 1;
constexpr U32 kRuleByte = 8;
constexpr U32 kIdxCurrentWord = 12;
constexpr U32 kIdxEndWord = 13;

// The LAG id bits of a LAG destination are compared only as far as the LAG mode uses them.
constexpr U32 kLagFapType = 3;

U8 flushDbBlock(Hardware::ChipType chipType, U8 coreId) {
  U32 address = 0;
  U8 schanAux = 0;
  U8 schanBlock = 0;
  Hardware::VornMactFlushDbRequest::getSchanAddress(chipType, 0, address, schanAux, schanBlock, coreId, 0, 0);
  return schanBlock;
}

}  // namespace

// The kind is not set here: a derived constructor must call cmdTypeIs, or the kind assertion in
// fillFlushDb decides on whatever the base left. A vlanId of 0 later means any VLAN.
MactSchanTraverseCmd::MactSchanTraverseCmd(const SchanAccel::Fapmask& fapmaskIn,
                                           const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, U32 vlanId,
                                           const Hardware::Vorn::DestinationId& destId,
                                           Hardware::Vorn::LagMode lagMode, U32 idxCurrent, U32 idxEnd)
    : MactSchanCmd(fapmaskIn, vornStatus),
      vlanId_(vlanId),
      destId_(checkedDestId(destId)),
      lagMode_(lagMode),
      idxCurrent_(idxCurrent),
      idxEnd_(idxEnd) {}

bool MactSchanTraverseCmd::isTraversalKind(MactCmdType cmdType) {
  return isPollKind(cmdType) || cmdType == macFlush_ || cmdType == macMark_ || cmdType == macSweep_;
}

bool MactSchanTraverseCmd::isPollKind(MactCmdType cmdType) {
  return cmdType == macPoll_ || cmdType == macPollDiff_ || cmdType == cliPollAll_ || cmdType == cliPollUcast_ ||
         cmdType == cliPollMcast_;
}

// Stores the word before notifying, so a notifiee can read the new value. An equal value returns
// early, so a repeated response raises no notification. idx is used directly as the array index
// and must be in range.
void MactSchanTraverseCmd::traverseRespIs(LemFlushRespIdx idx, U32 value) {
  U32& word = traverseResp_[idx.value()];
  if (word == value) return;
  word = value;
  notifiees_.notify(&Notifiee::onTraverseResp, idx);
}

// The count comes from the virtual dwc_read(); a flush returns 0 there and so leaves the stored
// response untouched.
void MactSchanTraverseCmd::readRespFromBuf(const U8* buf) {
  for (U32 i = 0; i < dwc_read(); ++i) traverseRespIs(LemFlushRespIdx(i), SchanAccel::cmdletWord(buf, i));
}

void MactSchanTraverseCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) {
  QTRACE(schanTypesTrace(), 9,
         "MactSchanTraverseCmd::fillSchanCmdlet vlan: " << vlanId_ << " destId: " << destId_ << " cmdType: "
                                                        << cmdType() << " chipType: " << chipType
                                                        << " coreId: " << unsigned{coreId});
  // Must run before fillFlushDb, since it zeroes the whole message and would wipe the rule. The
  // call is virtual: a poll's override adds its DMA address and entry limit after that zeroing.
  fillHeader(buf, chipType, coreId);
  fillFlushDb(buf, chipType, coreId);
}

void MactSchanTraverseCmd::fillHeader(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) {
  std::memset(buf, 0, kMessageWords * 4);
  Hardware::VornMactFlushDbRequest rule(chipType, buf + kRuleByte, kRuleBytes, false, 0);
  fillCmdletHeader(buf, kOpcode, 0, flushDbBlock(chipType, coreId), kDataBytes, chipType);
  SchanAccel::cmdletWordIs(buf, kWidthWord, rule.tableWidth() & 0xFFFFU);
  SchanAccel::cmdletWordIs(buf, kIdxCurrentWord, idxCurrent_);
  SchanAccel::cmdletWordIs(buf, kIdxEndWord, idxEnd_);
}

// The switch only prepares data bits; a bit takes part in the match once its mask is cleared
// further down. Without a destination, cliPollMcast_ has multicast data 1 and mask 0 and selects
// multicast entries, while cliPollAll_ gets the mask set back to 1 and matches both sorts.
void MactSchanTraverseCmd::fillFlushDb(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 /*coreId*/) {
  const MactCmdType kind = cmdType();
  Qor::assertThat(isTraversalKind(kind),
                  "cmdType() == macPoll_ || cmdType() == macPollDiff_ || cmdType() == cliPollAll_ || "
                  "cmdType() == cliPollUcast_ || cmdType() == cliPollMcast_ || cmdType() == macFlush_ || "
                  "cmdType() == macMark_ || cmdType() == macSweep_");
  Hardware::VornMactFlushDbRequest rule(chipType, buf + kRuleByte, kRuleBytes, false, 0);
  rule.compareValidIs(1);
  rule.compareKeyDataLocationIs(1);
  // A key mask bit of 1 is a don't-care: with a VLAN only bit 15 is, without one all 16 VLAN bits.
  if (vlanId_ != 0) {
    rule.compareKey20VlanIdIs(static_cast<U16>(vlanId_));
    rule.compareKey20MaskIs(0x8000);
  } else {
    rule.compareKey20MaskIs(0xffff);
  }

  // The whole payload data 0 and mask all ones (don't-care), then the compared bits on top.
  rule.comparePayloadDataIs(0);
  switch (kind) {
    case macPoll_:
    case macPollDiff_:
    case cliPollAll_:
    case cliPollUcast_:
      rule.comparePayloadDataMcastBitIs(0);
      rule.comparePayloadDataPollBitIs(0);
      break;
    case cliPollMcast_: rule.comparePayloadDataMcastBitIs(1); break;
    // The software-programmed data bit stays 0 from the cleared payload. A flush compares both
    // bits with or without a destination, so it matches only dynamic entries that software did not
    // program.
    case macFlush_: rule.comparePayloadDataDynamicBitIs(1); break;
    case macMark_: rule.comparePayloadDataMarkBitIs(1); break;
    case macSweep_:
      rule.comparePayloadDataMarkBitIs(1);
      rule.comparePayloadDataSweepBitIs(1);
      break;
    default: break;
  }
  rule.comparePayloadMaskIs(allOnes(rule.fieldWidth(27)));

  if (isDestinationGiven(destId_)) {
    rule.comparePayloadDataDestIdIs(static_cast<U16>(destId_.value() & 0x3fff));
    rule.comparePayloadMaskDestIdIs(0);
    rule.comparePayloadMaskSwProgrammedBitIs(0);
    rule.comparePayloadMaskDynamicBitIs(0);
    if (destId_.idType() == idTypeOf(DestIdType::fec)) {
      rule.comparePayloadDataFecBitIs(1);
    } else if (destId_.idType() == idTypeOf(DestIdType::lag)) {
      rule.comparePayloadDataHwLagBitsIs(3);
      const U32 lagIdMask = Hardware::Vorn::lagIdMaskForMode(kLagFapType, lagMode_);
      // Id bits the mode does not use become don't-care, as do bits 11 to 13 through 0x3800. If
      // lagIdMask were 0x3ff, the mask would be 0x400 | 0x3800 = 0x3c00, and id bits 0 to 9 would
      // be compared.
      rule.comparePayloadMaskDestIdIs((~lagIdMask & 0x7ff) | 0x3800);
      rule.comparePayloadMaskHwLagBitsIs(1);
      rule.comparePayloadDataSysportBitIs(1);
    } else {
      rule.comparePayloadDataSysportBitIs(1);
    }
  } else if (kind == macFlush_) {
    rule.comparePayloadMaskSwProgrammedBitIs(0);
    rule.comparePayloadMaskDynamicBitIs(0);
    // Even without a given destination the type counts: a FEC type narrows the flush to entries
    // with the FEC bit set.
    if (destId_.idType() == idTypeOf(DestIdType::fec)) {
      rule.comparePayloadDataFecBitIs(1);
      rule.comparePayloadMaskFecBitIs(0);
    }
  } else {
    rule.comparePayloadMaskMcastBitIs(0);
    if (kind == macMark_) {
      rule.comparePayloadMaskMarkBitIs(0);
    } else if (kind == macSweep_) {
      rule.comparePayloadMaskMarkBitIs(0);
      rule.comparePayloadMaskSweepBitIs(0);
    } else if (kind == cliPollAll_) {
      rule.comparePayloadMaskMcastBitIs(1);
    } else if (kind == macPollDiff_) {
      // Matches entries whose poll bit is 0; the transplant below then sets it to 1, so a later
      // poll of this kind passes over them while the bit stays set.
      rule.comparePayloadMaskPollBitIs(0);
    }
  }

  rule.compareAccessedDataIs(0);
  rule.compareAccessedMaskIs(1);
  rule.actionDropIs(kind == macFlush_ || kind == macSweep_ ? 1 : 0);
  if (kind == macMark_) {
    rule.actionTransplantPayloadDataMarkBitIs(1);
    rule.actionTransplantPayloadMaskMarkBitIs(1);
  } else if (kind == macPollDiff_) {
    rule.actionTransplantPayloadDataPollBitIs(1);
    rule.actionTransplantPayloadMaskPollBitIs(1);
  }
}

bool MactSchanTraverseCmd::verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) {
  // The message a fill of this command writes, compared word by word with the one given.
  std::array<U8, kMessageWords * 4> expected{};
  // The virtual fill supplies the expected bytes, so a poll's own words are covered too. A kind
  // that is no traversal stops in its assertion instead of returning false.
  fillSchanCmdlet(expected.data(), chipType, coreId);
  const U8* buf = reinterpret_cast<const U8*>(static_cast<std::uintptr_t>(cmdlet));
  const SchanAccel::CmdletHeader header = SchanAccel::decodeCmdletHeader(buf, SchanAccel::schanCmdHver(chipType));
  if (header.opcode != kOpcode) {
    QTRACE(schanTypesTrace(), 2, "MactSchanTraverseCmd::verifySchanCmdlet_py wrong opcode of " << header.opcode);
    return false;
  }
  if (header.block != flushDbBlock(chipType, coreId) || header.dataLen != kDataBytes) {
    QTRACE(schanTypesTrace(), 2,
           "MactSchanTraverseCmd::verifySchanCmdlet_py wrong header --"
               << " dstBlk: " << header.block << " dataLen: " << header.dataLen);
    return false;
  }
  Hardware::VornMactFlushDbRequest got(chipType, const_cast<U8*>(buf) + kRuleByte, kRuleBytes, true, 0);
  Hardware::VornMactFlushDbRequest want(chipType, expected.data() + kRuleByte, kRuleBytes, true, 0);
  struct Check {
    U32 field;
    const char* what;
  };
  // The rule fields the fill writes, each with the text that names its mismatch.
  static constexpr Check kChecks[] = {
      {38, " wrong compareValid="},
      {15, " wrong compareKeyDataLocation="},
      {12, " wrong vlan: "},
      {11, " wrong key20Mask: "},
      {0, " wrong actionDrop: "},
      {18, " can only flush dynamic entries "},
      {29, " can only flush dynamic entries "},
      {28, " unexpected DestIdMask: "},
      {17, " unexpected DestId: "},
      {16, " wrong payload data: "},
      {27, " wrong payload mask: "},
      {8, " wrong compareAccessedData="},
      {9, " wrong compareAccessedMask="},
      {2, " wrong transplant data: "},
      {5, " wrong transplant mask: "},
  };
  // Runs ahead of the word comparison so that the trace can name the field. The destination id is
  // listed before the whole payload data, so a wrong destination is reported as such.
  for (const Check& c : kChecks) {
    if (got.getField64(c.field) != want.getField64(c.field)) {
      QTRACE(schanTypesTrace(), 2, "MactSchanTraverseCmd::verifySchanCmdlet_py" << c.what << got.getField64(c.field));
      return false;
    }
  }
  // Catches differences outside the listed fields, such as the width word, the index range or a
  // poll's DMA address.
  for (U32 w = 0; w < kMessageWords; ++w) {
    if (SchanAccel::cmdletWord(buf, w) != SchanAccel::cmdletWord(expected.data(), w)) {
      QTRACE(schanTypesTrace(), 2, "MactSchanTraverseCmd::verifySchanCmdlet_py wrong word " << w << ": "
                                                                                            << SchanAccel::cmdletWord(buf, w));
      return false;
    }
  }
  return true;
}

}  // namespace Hardware::VornMact
