// A traversal: the chip walks an index range of its MAC table (from idxCurrent down to
// idxEnd) and applies one flush-database rule to every entry the rule selects: reports it
// into a DMA table copy (polls), drops it (flush, sweep) or rewrites payload bits (mark, and
// the polled bit of a poll-diff). The subclasses fix the kind.
//
// Message, 14 words: the header, the rule's width in words, the rule (7 words and a zero word
// on chip types 3 and 4, 8 words elsewhere), the poll's DMA address and entry limit (0 for
// other kinds), idxCurrent and idxEnd. Response, 3 words: header, entries found, entries written.
#pragma once

#include <array>

#include "commands/LemFlushRespIdx.h"
#include "commands/MactSchanCmd.h"
#include "platform/qor/Notifier.h"

namespace Hardware::VornMact {

class MactSchanTraverseCmd : public MactSchanCmd {
 public:
  // Observers of the response words: onTraverseResp(idx) after a word changes, and whenever
  // traverseRespNotify names it.
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onTraverseResp(LemFlushRespIdx idx) { (void)idx; }
  };
  // Walks the response words by index, 0 to 2.
  class TraverseRespIterator {
   public:
    explicit TraverseRespIterator(const MactSchanTraverseCmd* cmd, U32 index = 0) : cmd_(cmd), index_(index) {}
    explicit operator bool() const { return index_ < kResponseWords; }
    LemFlushRespIdx key() const { return LemFlushRespIdx(index_); }
    U32 value() const { return cmd_->traverseResp(key()); }
    TraverseRespIterator& operator++() {
      ++index_;
      return *this;
    }

   private:
    const MactSchanTraverseCmd* cmd_;  // not owned
    U32 index_;
  };

  static constexpr U32 kOpcode = 0x3e;
  static constexpr U32 kResponseOpcode = 0x3f;
  static constexpr U32 kMessageWords = 14;
  static constexpr U32 kResponseWords = 3;
  // Bytes of the message after the header word.
  static constexpr U32 kDataBytes = 52;
  // Bytes of the message from the rule on.
  static constexpr U16 kRuleBytes = 52;

  // Throws the destination range exception for a destination value above 0x1FFFF.
  MactSchanTraverseCmd(const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                       U32 vlanId, const Hardware::Vorn::DestinationId& destId, Hardware::Vorn::LagMode lagMode,
                       U32 idxCurrent, U32 idxEnd);
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanTraverseCmd"; }

  U32 dwc_write() const override { return kMessageWords; }
  U32 dwc_read() const override { return kResponseWords; }
  // Stores the executed response's first dwc_read() words.
  void readRespFromBuf(const U8* buf) override;
  // Fills the 56-byte message: fillHeader, then fillFlushDb.
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) override;
  bool verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) override;

  // Everything of the message but the rule.
  virtual void fillHeader(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId);
  // The rule; the kind must be a traversal kind (macPoll to cliPollMcast, macFlush, macMark,
  // macSweep). Sub-fields of the payload share bits, so the order of the writes is the rule.
  virtual void fillFlushDb(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId);
  // Deleting a word sets it back to 0.
  virtual void traverseRespDel(LemFlushRespIdx idx) { traverseRespIs(idx, 0); }
  // Deletes the word the iterator stands on; an iterator past the last word deletes nothing.
  virtual void traverseRespDel(const TraverseRespIterator& it) {
    if (it) traverseRespDel(it.key());
  }
  // Tells the observers of the word without changing it.
  virtual void traverseRespNotify(LemFlushRespIdx idx) { notifiees_.notify(&Notifiee::onTraverseResp, idx); }
  virtual void traverseRespIs(LemFlushRespIdx idx, U32 value);
  void traverseRespDelAll() {
    for (TraverseRespIterator it = traverseRespIter(); it; ++it) traverseRespDel(it);
  }
  TraverseRespIterator traverseRespIter() const { return TraverseRespIterator(this); }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  U32 vlanId() const { return vlanId_; }
  const Hardware::Vorn::DestinationId& destId() const { return destId_; }
  Hardware::Vorn::LagMode lagMode() const { return lagMode_; }
  U32 idxCurrent() const { return idxCurrent_; }
  U32 idxEnd() const { return idxEnd_; }
  U32 traverseResp(LemFlushRespIdx idx) const { return traverseResp_[idx.value()]; }

  // A destination whose value has 0xFFFF in its low 16 bits is no destination, whatever its id
  // type: the rule then matches every destination.
  static bool isDestinationGiven(const Hardware::Vorn::DestinationId& destId) {
    return (destId.value() & 0xFFFF) != 0xFFFF;
  }
  static bool isTraversalKind(MactCmdType cmdType);
  static bool isPollKind(MactCmdType cmdType);

 private:
  U32 vlanId_;
  Hardware::Vorn::DestinationId destId_;
  Hardware::Vorn::LagMode lagMode_;
  U32 idxCurrent_;
  U32 idxEnd_;
  std::array<U32, kResponseWords> traverseResp_{};
  mutable Qor::NotifierList<Notifiee> notifiees_;
};

}  // namespace Hardware::VornMact
