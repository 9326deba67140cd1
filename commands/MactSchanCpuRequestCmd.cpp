/*
 * Fills and checks the 32-byte message that inserts or deletes a MAC table entry. A fill goes to
 * fillDelete, which uses the encoder for a delete on a chip type and core it serves, and otherwise
 * comes to fillByLayout here, which sets the record field by field. The insert command derived
 * from this class shares fillByLayout and passes its extra fields. The verify hook refills the
 * command into a buffer of its own and compares, so it follows whichever fill the object's class
 * has. The kind must be set with cmdTypeIs before a fill or a verify.
 */
#include "commands/MactSchanCpuRequestCmd.h"

#include <array>
#include <cstring>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/ValueText.h"
#include "registers/VornMactCpuRequestRequest.h"

namespace Hardware::VornMact {

namespace {

using Hardware::Vorn::DestIdType;

constexpr U8 idTypeOf(DestIdType t) { return static_cast<U8>(t); }

// Stamp counters, one per chip id, for the life of the process.
std::array<U8, SchanAccel::Fapmask::kMaxFaps>& stampCounters() {
  // Starts as zeros, and 0 marks a chip whose first stamp is still to come.
  static std::array<U8, SchanAccel::Fapmask::kMaxFaps> counters{};
  return counters;
}

// Traces one mismatch of the verify hook and reports it.
template <class T>
bool mismatch(const char* what, const T& value) {
  QTRACE(schanTypesTrace(), 2, "MactSchanCpuRequestCmd::verifySchanCmdlet_py" << what << value);
  return false;
}

}  // namespace

// The kind is still the base's macPoll_ after this constructor, and a fill in that state stops in
// fatalKind. checkedDestId throws while the members are being built, so no command with an
// oversized destination comes to exist.
MactSchanCpuRequestCmd::MactSchanCpuRequestCmd(const SchanAccel::Fapmask& fapmaskIn,
                                               const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                               const Ovix::EthAddr& mac, U32 vlanId,
                                               const Hardware::Vorn::DestinationId& destId)
    : MactSchanCmd(fapmaskIn, vornStatus), mac_{mac}, vlanId_(vlanId), destId_(checkedDestId(destId)) {}

void MactSchanCpuRequestCmd::fatalKind() { Qor::fatal("cmdType() == macInsert_ || cmdType() == macDelete_"); }

void MactSchanCpuRequestCmd::traceFill(Hardware::ChipType chipType, U8 coreId) const {
  QTRACE(schanTypesTrace(), 9,
         "MactSchanCpuRequestCmd::fillSchanCmdlet mac: " << mac_.mac << " vlan: " << vlanId_ << " destId: " << destId_
                                                         << " cmdType: " << cmdType() << " chipType: " << chipType
                                                         << " coreId: " << unsigned{coreId});
}

void MactSchanCpuRequestCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                             U8 coreId) {
  fillAtTraceLevels<&MactSchanCpuRequestCmd::fillDelete>(this, buf, chipType, coreId);
}

void MactSchanCpuRequestCmd::fillSchanCmdletByLayout(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                                     U8 coreId) {
  fillDeleteByLayout(fillTraceLevels(), buf, chipType, coreId);
}

void MactSchanCpuRequestCmd::fillDeleteByLayout(U32 levels, SchanAccel::SchanCmdletBuf* buf,
                                                Hardware::ChipType chipType, U8 coreId) const {
  traceFillAndCheckKind(levels, chipType, coreId);
  fillByLayout(buf, chipType, coreId, nullptr);
}

void MactSchanCpuRequestCmd::fillByLayout(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId,
                                          const InsertFields* insert) const {
  // Clears all 8 words first: the setters below write single fields, and the two words after the
  // record are not written again.
  std::memset(buf, 0, kMessageWords * 4);
  Hardware::VornMactCpuRequestRequest record(chipType, buf + 4, kDataBytes, false, 0);

  // Only the block goes into the message; the record's address does not.
  U32 address = 0;
  U8 schanAux = 0;
  U8 schanBlock = 0;
  Hardware::VornMactCpuRequestRequest::getSchanAddress(chipType, 0, address, schanAux, schanBlock, coreId, 0, 0);
  fillCmdletHeader(buf, kOpcode, 0, schanBlock, kDataBytes, chipType);

  record.lemReqMffIsKeyIs(1);
  record.lemReqMffMacAddrWord2Is(mac_.mac.word(2));
  record.lemReqMffMacAddrWord1Is(mac_.mac.word(1));
  record.lemReqMffMacAddrWord0Is(mac_.mac.word(0));
  record.lemReqMffVsiIs(static_cast<U16>(vlanId_));
  // Both callers have checked the kind, so what is not an insert here is a delete.
  record.lemReqCommandIs(cmdType() == MactCmdType::macInsert_ ? 1 : 0);
  // The payload rewrites all its bits, its flag bits included: the value goes first.
  switch (destId_.idType()) {
    // A drop entry ignores the destination's own value: it takes the fixed drop payload and the
    // separate drop bit.
    case idTypeOf(DestIdType::drop):
      record.lemReqPayloadIs(kDropPayload);
      record.lemReqSaDropBitIs(1);
      break;
    case idTypeOf(DestIdType::fec):
      record.lemReqPayloadIs(destId_.value());
      record.lemReqPayloadFecBitIs(1);
      break;
    // Types other than drop and FEC land here and get the sysport bit; a LAG also gets both of its
    // hardware bits (3 is binary 11).
    default:
      record.lemReqPayloadIs(destId_.value());
      if (destId_.idType() == idTypeOf(DestIdType::lag)) record.lemReqPayloadHwLagBitsIs(3);
      record.lemReqPayloadSysportBitIs(1);
      break;
  }
  record.lemReqSelfIs(1);
  if (!insert) return;
  // An insert's own fields, through a second view over the same record.
  Hardware::VornMactCpuRequestRequest second(chipType, buf + 4, kDataBytes, false, 0);
  second.lemReqPayloadIsDynamicIs(insert->isDynamic);
  second.lemReqAgePayloadAgeStatusIs(insert->ageStatus);
  second.lemReqPayloadSwProgrammedBitIs(insert->swProgrammed);
}

bool MactSchanCpuRequestCmd::verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) {
  // The message's address arrives as a plain integer, so the caller has to keep 32 readable bytes
  // there during the call.
  U8* buf = reinterpret_cast<U8*>(static_cast<std::uintptr_t>(cmdlet));
  U32 address = 0;
  U8 schanAux = 0;
  U8 schanBlock = 0;
  Hardware::VornMactCpuRequestRequest::getSchanAddress(chipType, 0, address, schanAux, schanBlock, coreId, 0, 0);
  const SchanAccel::CmdletHeader header = SchanAccel::decodeCmdletHeader(buf, SchanAccel::schanCmdHver(chipType));
  if (header.opcode != kOpcode) return mismatch(" wrong opcode of ", Qor::hexText(header.opcode));
  if (header.block != schanBlock || header.dataLen != kDataBytes) {
    QTRACE(schanTypesTrace(), 2,
           "MactSchanCpuRequestCmd::verifySchanCmdlet_py wrong header --"
               << " dstBlk: " << header.block << " dataLen: " << header.dataLen);
    return false;
  }

  // The record is compared with the one a fill of this command writes; the flag bits of the
  // payload sit at other places per chip type.
  std::array<U8, kMessageWords * 4> expectedMessage{};
  // The call is virtual, so for an insert command the expected message includes the insert's
  // fields. It also means that this hook stops, rather than returns false, when the command itself
  // cannot be filled.
  fillSchanCmdlet(expectedMessage.data(), chipType, coreId);
  Hardware::VornMactCpuRequestRequest got(chipType, buf + 4, kDataBytes, true, 0);
  Hardware::VornMactCpuRequestRequest want(chipType, expectedMessage.data() + 4, kDataBytes, true, 0);
  if (got.lemReqCommand() != want.lemReqCommand()) return mismatch(" wrong command type", "");
  const Ovix::EthAddr mac =
      Ovix::EthAddr::fromWords(got.lemReqMffMacAddrWord0(), got.lemReqMffMacAddrWord1(), got.lemReqMffMacAddrWord2());
  if (mac != mac_.mac) return mismatch(" wrong mac: ", mac);
  if (got.lemReqMffVsi() != want.lemReqMffVsi()) return mismatch(" wrong vlan: ", got.lemReqMffVsi());
  const bool drop = destId_.idType() == idTypeOf(DestIdType::drop);
  if (drop && got.lemReqSaDropBit() != 1) {
    return mismatch(" drop entry, but sa_drop bit is ", unsigned{got.lemReqSaDropBit()});
  }
  // Tested ahead of the whole payload, so that missing LAG bits are reported as such and not as a
  // wrong destination.
  if (destId_.idType() == idTypeOf(DestIdType::lag) && got.lemReqPayloadHwLagBits() != 3) {
    return mismatch(" 2 MSB not set for hw lag", "");
  }
  if (got.lemReqPayload() != want.lemReqPayload()) {
    return mismatch(drop ? " drop entry, wrong dest: " : " wrong dest: ", Qor::hexText(got.lemReqPayload()));
  }
  if (got.lemReqAgePayloadAgeStatus() != want.lemReqAgePayloadAgeStatus()) {
    return mismatch(" Expected ageStatus is ", unsigned{want.lemReqAgePayloadAgeStatus()});
  }
  if (got.lemReqPayloadSwProgrammedBit() != want.lemReqPayloadSwProgrammedBit()) {
    return mismatch(want.lemReqPayloadSwProgrammedBit() ? " Expect SW programmed bit in payload to be set."
                                                       : " Expect SW programmed bit in payload to be clear.",
                    "");
  }
  // Catches what has no check of its own above, such as the key bit, the self bit or the two
  // trailing zero words. Word 0 is left out because the header's opcode, block and length were
  // compared already.
  for (U32 w = 1; w < kMessageWords; ++w) {
    if (SchanAccel::cmdletWord(buf, w) != SchanAccel::cmdletWord(expectedMessage.data(), w)) {
      return mismatch(" wrong word ", w);
    }
  }
  return true;
}

U8 MactSchanCpuRequestCmd::stamp() {
  const std::vector<SchanAccel::FapId> faps = fapmaskIn().fapIds();
  // Calling front() on an empty list would be undefined, so an empty fapmask stops first.
  Qor::assertThat(faps.size() > 0, "fapmaskIn().fapIds() > 0");
  const U8 fapId = faps.front().value();
  Qor::assertThat(fapId < SchanAccel::Fapmask::kMaxFaps, "fapId <= SchanAccel::FapId::max()");
  U8& counter = stampCounters()[fapId];
  // A counter of 0 gives 10, 10 gives 11 and 248 gives 249; at 249 the sum reaches 250 and the
  // count returns to 10. The reference keeps the new value for the next command with the same
  // first chip.
  counter = (counter == 0 || U32{counter} + 1 >= 250) ? 10 : static_cast<U8>(counter + 1);
  return counter;
}

}  // namespace Hardware::VornMact
