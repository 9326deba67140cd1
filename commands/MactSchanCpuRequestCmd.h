// A CPU request: inserts or deletes one MAC table entry through the block's CPU request
// record. The message is the header word, the five-word record and two zero words.
#pragma once

#include "commands/CpuRequestEncoder.h"
#include "commands/MactSchanCmd.h"
#include "platform/ovix/EthAddr.h"

namespace Hardware::VornMact {

class MactSchanCpuRequestCmd : public MactSchanCmd {
 public:
  static constexpr U32 kOpcode = CpuRequestEncoder::kOpcode;
  static constexpr U32 kMessageWords = CpuRequestEncoder::kMessageWords;
  // Bytes of the message after the header word: the record and the two zero words.
  static constexpr U16 kDataBytes = CpuRequestEncoder::kDataBytes;
  // The record's payload for the drop destination.
  static constexpr U64 kDropPayload = CpuRequestEncoder::kDropPayload;

  // Throws the destination range exception for a destination value above 0x1FFFF.
  MactSchanCpuRequestCmd(const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                         const Ovix::EthAddr& mac, U32 vlanId, const Hardware::Vorn::DestinationId& destId);
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanCpuRequestCmd"; }

  U32 dwc_write() const override { return kMessageWords; }
  // Fills the 32-byte message for a chip of chipType; the kind must be macInsert or macDelete.
  // On a chip type with a record layout and core 0 the message's words are built in registers
  // from the layout's constant field places and each is stored once; anything else takes the
  // layout's checked views (fillSchanCmdletByLayout), which stop with the layout's texts.
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) override;
  bool verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) override;

  // The same message written field by field through the record layout's checked views.
  virtual void fillSchanCmdletByLayout(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId);

  // Test hook: the next stamp of the first chip of the fapmask, from a counter per chip id
  // kept for the process: 10, 11, ..., 249, then 10 again. The fill never writes a stamp.
  U8 stamp();

  const Ovix::EthAddr& mac() const { return mac_.mac; }
  U32 vlanId() const { return vlanId_; }
  const Hardware::Vorn::DestinationId& destId() const { return destId_; }

  // What an insert adds to the record.
  using InsertFields = CpuRequestEncoder::InsertFields;

 protected:
  // The levels of the commands' trace facility at which a fill traces.
  static constexpr U32 kFillTraceLevels = (1U << 9) | (1U << 2);
  // The fill's trace at the facility's levels (levels), and its check of the kind; the trace's
  // text is built out of line. A fill that finds no level of kFillTraceLevels on passes 0 and
  // calls nothing that returns, so that it keeps its values in registers the callee may
  // clobber, and saves none.
  [[gnu::always_inline]] void traceFillAt(U32 levels, Hardware::ChipType chipType, U8 coreId) const {
    if (levels & (1U << 9)) [[unlikely]]
      traceFill(chipType, coreId);
  }
  [[gnu::always_inline]] void traceFillAndCheckKind(U32 levels, Hardware::ChipType chipType, U8 coreId) const {
    traceFillAt(levels, chipType, coreId);
    if (cmdType() != MactCmdType::macInsert_ && cmdType() != MactCmdType::macDelete_) [[unlikely]]
      fatalKind();
  }
  static U32 fillTraceLevels() { return schanTypesTrace().levels() & kFillTraceLevels; }
  // Runs self's kFill(levels, buf, chipType, coreId) with the trace levels a fill uses: inline
  // with 0 when none is on, out of line when one is, where the levels are read again, so that
  // the inline fill only tests them and holds no register for them.
  template <auto kFill, class Self>
  [[gnu::always_inline]] static void fillAtTraceLevels(Self* self, SchanAccel::SchanCmdletBuf* buf,
                                                       Hardware::ChipType chipType, U8 coreId) {
    if (fillTraceLevels() != 0) [[unlikely]]
      return fillTraced<kFill>(self, buf, chipType, coreId);
    (self->*kFill)(0U, buf, chipType, coreId);
  }
  template <auto kFill, class Self>
  [[gnu::cold, gnu::noinline]] static void fillTraced(Self* self, SchanAccel::SchanCmdletBuf* buf,
                                                      Hardware::ChipType chipType, U8 coreId) {
    (self->*kFill)(fillTraceLevels(), buf, chipType, coreId);
  }
  // The request as the encoder reads it.
  CpuRequestEncoder::Request request() const { return CpuRequestEncoder::Request{mac_, vlanId_, destId_}; }
  void fillByLayout(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId,
                    const InsertFields* insert) const;
  // The delete's fill at the given trace levels. The encoder writes a delete on a chip type and
  // core it serves; anything else, another kind included, goes out of line at once to the
  // checked views, which stop on a kind that is neither insert nor delete. So the encoder's
  // fill knows its command and keeps no more of its arguments than it uses.
  [[gnu::always_inline]] void fillDelete(U32 levels, SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                         U8 coreId) {
    const U64 first = CpuRequestEncoder::firstWordOf(chipType, coreId);
    if (first == 0 || cmdType() != MactCmdType::macDelete_) [[unlikely]]
      return fillDeleteByLayout(levels, buf, chipType, coreId);
    traceFillAt(levels, chipType, coreId);
    CpuRequestEncoder::encode<false>(buf, chipType, first, request());
  }

 private:
  // The delete's fill through the checked views, at the given trace levels.
  [[gnu::noinline]] void fillDeleteByLayout(U32 levels, SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                            U8 coreId) const;
  [[gnu::cold, gnu::noinline]] void traceFill(Hardware::ChipType chipType, U8 coreId) const;
  [[noreturn, gnu::cold]] static void fatalKind();

  CpuRequestEncoder::MacWord mac_;
  U32 vlanId_;
  Hardware::Vorn::DestinationId destId_;
};

inline Qor::Ptr<MactSchanCpuRequestCmd> mactSchanCpuRequestCmdFactory(
    const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Ovix::EthAddr& mac, U32 vlanId, const Hardware::Vorn::DestinationId& destId) {
  return Qor::makePtr<MactSchanCpuRequestCmd>(fapmaskIn, vornStatus, mac, vlanId, destId);
}

}  // namespace Hardware::VornMact
