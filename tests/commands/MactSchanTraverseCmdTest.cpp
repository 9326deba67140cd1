// Traversals: the message words per kind, destination and chip type; what counts as no
// destination; the response words; the stops for kinds and chip types a traversal does not
// take; the poll's response test hook and the verify hook.
#include <gtest/gtest.h>

#include "commands/MactSchanMacFlushCmd.h"
#include "commands/MactSchanMacMarkCmd.h"
#include "commands/MactSchanMacPollCmd.h"
#include "commands/MactSchanMacSweepCmd.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/RangeException.h"
#include "tests/commands/CmdletTestSupport.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::DestinationId;
using Hardware::Vorn::LagMode;
using Test::Corruption;
using Test::expectVerifyRefuses;
using Test::fillAsRing;
using Test::makeStatus;

const auto kAllFaps = SchanAccel::Fapmask::allFaps();

struct Traversal {
  MactCmdType kind;
  U32 vlan;
  DestinationId dest;
  LagMode lagMode;
  U32 idxCurrent;
  U32 idxEnd;
  U32 paMacTable;  // polls only
  U32 maxEntries;  // polls only
};

Qor::Ptr<MactSchanTraverseCmd> makeTraversal(const Traversal& t) {
  auto status = makeStatus();
  switch (t.kind) {
    case macFlush_:
      return mactSchanMacFlushCmdFactory(kAllFaps, status, t.vlan, t.dest, t.lagMode, t.idxCurrent, t.idxEnd);
    case macMark_:
      return mactSchanMacMarkCmdFactory(kAllFaps, status, t.vlan, t.dest, t.lagMode, t.idxCurrent, t.idxEnd);
    case macSweep_:
      return mactSchanMacSweepCmdFactory(kAllFaps, status, t.vlan, t.dest, t.lagMode, t.idxCurrent, t.idxEnd);
    default:
      return mactSchanMacPollCmdFactory(kAllFaps, status, t.kind, t.vlan, t.dest, t.lagMode, t.idxCurrent, t.idxEnd,
                                        t.paMacTable, t.maxEntries);
  }
}

struct MessageCase {
  const char* name;
  Hardware::ChipType chipType;
  Traversal traversal;
  std::array<U32, 14> words;
};

const DestinationId kNull = DestinationId::null();
constexpr LagMode kMode0 = LagMode::lagMode0;

// Words worked out by hand from the flush-database request's bit positions: header, rule
// width, the rule (a zero word after the 7-word rule of chip types 3 and 4), DMA address,
// entry limit, idxCurrent, idxEnd.
const MessageCase kMessages[] = {
    // Compare valid and key location, key mask 0xffff, payload mask all ones but the multicast
    // bit (45 bits), accessed mask 1, no drop, no transplant.
    {"poll on chip type 5", 5, {macPoll_, 0, kNull, kMode0, 4096, 2048, 0x10000000, 2048},
     {0xfa001a00, 8, 0xffc00003, 0x0000003f, 0xff800000, 0xffffffff, 0x0000002d, 0, 0, 0, 0x10000000, 0x800, 0x1000,
      0x800}},
    {"poll on chip type 3", 3, {macPoll_, 0, kNull, kMode0, 4096, 2048, 0x10000000, 2048},
     {0xfb401a00, 7, 0xffc00003, 0x0000003f, 0xffe00000, 0xdfffffff, 0x00000002, 0, 0, 0, 0x10000000, 0x800, 0x1000,
      0x800}},
    // Key VLAN 10 with mask 0x8000; dynamic bit data 1 mask 0; software bit mask 0; drop.
    {"flush by VLAN on chip type 3", 3, {macFlush_, 10, kNull, kMode0, 2048, 0, 0, 0},
     {0xfb401a00, 7, 0x0000002b, 0x00000020, 0xfff00000, 0x7fffefff, 0x00000006, 0, 0, 0, 0, 0, 0x800, 0}},
    {"flush by VLAN on chip type 5", 5, {macFlush_, 10, kNull, kMode0, 2048, 0, 0, 0},
     {0xfa001a00, 8, 0x0000002b, 0x00000020, 0xffc00000, 0xffffbfff, 0x00000067, 0, 0, 0, 0, 0, 0x800, 0}},
    {"flush by port on chip type 5", 5, {macFlush_, 0, DestinationId(0x123, 2), kMode0, 2048, 0, 0, 0},
     {0xfa001a00, 8, 0xffc00003, 0x04048c3f, 0x00400000, 0xffffbc00, 0x00000067, 0, 0, 0, 0, 0, 0x800, 0}},
    // LAG id mask 0x1ff in mode 1: destination mask bits 9-13 and the low LAG bit set.
    {"flush by LAG in LAG mode 1 on chip type 5", 5, {macFlush_, 20, DestinationId(0xC005, 3), LagMode::lagMode1, 2048,
                                                      0, 0, 0},
     {0xfa001a00, 8, 0x00000053, 0x07001420, 0x00400000, 0xffffbc3f, 0x00000067, 0, 0, 0, 0, 0, 0x800, 0}},
    {"flush by LAG in LAG mode 0 on chip type 3", 3, {macFlush_, 0, DestinationId(0xC005, 3), kMode0, 2048, 0, 0, 0},
     {0xfb401a00, 7, 0xffc00003, 0x1300143f, 0x80100000, 0x7fffef0f, 0x00000006, 0, 0, 0, 0, 0, 0x800, 0}},
    // Any destination, but FEC entries only.
    {"flush of FEC entries on chip type 5", 5, {macFlush_, 0, DestinationId(0xFFFF, 5), kMode0, 2048, 0, 0, 0},
     {0xfa001a00, 8, 0xffc00003, 0x0800003f, 0xffc00000, 0xffffbeff, 0x00000067, 0, 0, 0, 0, 0, 0x800, 0}},
    {"mark of the top chunk on chip type 3", 3, {macMark_, 0, kNull, kMode0, 262144, 260096, 0, 0},
     {0xfb401a00, 7, 0xffc00003, 0x0000003f, 0xffe00002, 0xdfffefff, 0x02000002, 0, 0x00000010, 0, 0, 0, 0x40000,
      0x3f800}},
    {"sweep on chip type 10", 10, {macSweep_, 0, kNull, kMode0, 2048, 0, 0, 0},
     {0xfa381a00, 8, 0xffc00003, 0x0000003f, 0xff800003, 0xffff9fff, 0x0000006d, 0, 0, 0, 0, 0, 0x800, 0}},
    // Compares the polled bit and sets it in what it reports.
    {"poll-diff on chip type 8", 8, {macPollDiff_, 0, kNull, kMode0, 2048, 0, 0x2000, 2048},
     {0xfa001a00, 8, 0xffc00003, 0x0000003f, 0xff800000, 0xfffffbff, 0x0400002d, 0, 0x00000080, 0, 0x2000, 0x800,
      0x800, 0}},
    // Compares nothing in the payload.
    {"poll of all entries on chip type 7", 7, {cliPollAll_, 0, kNull, kMode0, 2048, 0, 0x2000, 2048},
     {0xfa001a00, 8, 0xffc00003, 0x0000003f, 0xff800000, 0xffffffff, 0x0000002f, 0, 0, 0, 0x2000, 0x800, 0x800, 0}},
    // With a destination the multicast bit is not compared.
    {"multicast poll with a destination on chip type 4", 4, {cliPollMcast_, 0, DestinationId(0x77, 2), kMode0, 2048, 0,
                                                             0x2000, 2048},
     {0xfb401a00, 7, 0xffc00003, 0x1001dc3f, 0x00040000, 0x7fffef00, 0x00000002, 0, 0, 0, 0x2000, 0x800, 0x800, 0}},
    {"unicast poll on chip type 9", 9, {cliPollUcast_, 0, kNull, kMode0, 2048, 0, 0x2000, 2048},
     {0xfa001a00, 8, 0xffc00003, 0x0000003f, 0xff800000, 0xffffffff, 0x0000002d, 0, 0, 0, 0x2000, 0x800, 0x800, 0}},
};

TEST(MactSchanTraverseCmd, MessageWordsPerKindAndChipType) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.name);
    auto cmd = makeTraversal(c.traversal);
    EXPECT_EQ(cmd->cmdType(), c.traversal.kind);
    EXPECT_EQ(cmd->dwc_write(), 14U);
    const auto slot = fillAsRing(*cmd, c.chipType);
    EXPECT_EQ(slot.words(14), std::vector<U32>(c.words.begin(), c.words.end()));
    EXPECT_TRUE(cmd->verifySchanCmdlet_py(slot.address(), c.chipType, 0));
  }
}

TEST(MactSchanTraverseCmd, LowWordAllOnesIsNoDestinationWhateverElse) {
  struct Case {
    MactCmdType kind;
    DestinationId dest;
  };
  // A flush with id type 5 is the one exception: it still selects the FEC entries.
  const Case kCases[] = {{macFlush_, DestinationId(0x1FFFF, 3)}, {macFlush_, DestinationId(0xFFFF, 2)},
                         {macMark_, DestinationId(0x1FFFF, 5)}, {macSweep_, DestinationId(0xFFFF, 3)},
                         {macPoll_, DestinationId(0x1FFFF, 2)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.dest);
    const Traversal given{c.kind, 0, c.dest, kMode0, 2048, 0, 0, 0};
    const Traversal none{c.kind, 0, kNull, kMode0, 2048, 0, 0, 0};
    EXPECT_EQ(fillAsRing(*makeTraversal(given), 5).words(14), fillAsRing(*makeTraversal(none), 5).words(14));
  }
}

TEST(MactSchanTraverseCmd, ResponseWordsArePollsOnly) {
  const U32 response[3] = {0xfc000000 | 0x1234, 17, 16};
  auto poll = makeTraversal({macPoll_, 0, kNull, kMode0, 2048, 0, 0x2000, 2048});
  EXPECT_EQ(poll->dwc_read(), 3U);
  poll->readRespFromBuf(reinterpret_cast<const U8*>(response));
  EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(0)), response[0]);
  EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(1)), 17U);
  EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(2)), 16U);
  poll->traverseRespDel(LemFlushRespIdx(1));
  EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(1)), 0U);
  poll->traverseRespDelAll();
  EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(0)), 0U);

  // The flush's result is not examined: nothing is read back.
  auto flush = makeTraversal({macFlush_, 10, kNull, kMode0, 2048, 0, 0, 0});
  EXPECT_EQ(flush->dwc_read(), 0U);
  flush->readRespFromBuf(reinterpret_cast<const U8*>(response));
  for (U32 i = 0; i < 3; ++i) EXPECT_EQ(flush->traverseResp(LemFlushRespIdx(i)), 0U);
  EXPECT_THROW(LemFlushRespIdx(3), Qor::RangeException);
}

// Records each response word it is told of.
class RespLog : public MactSchanTraverseCmd::Notifiee {
 public:
  explicit RespLog(MactSchanTraverseCmd& cmd) : cmd_(cmd) { cmd_.notifierList().attach(this); }
  ~RespLog() override { cmd_.notifierList().detach(this); }
  void onTraverseResp(LemFlushRespIdx idx) override { seen.push_back(idx.value()); }
  std::vector<U32> seen;

 private:
  MactSchanTraverseCmd& cmd_;
};

TEST(MactSchanTraverseCmd, ResponseWordsNotifyOnChangeAndWhenNotifiedAndDeleteByIterator) {
  auto poll = makeTraversal({macPoll_, 0, kNull, kMode0, 2048, 0, 0x2000, 2048});
  RespLog log(*poll);
  const U32 response[3] = {0xfc000000, 0, 16};
  poll->readRespFromBuf(reinterpret_cast<const U8*>(response));
  EXPECT_EQ(log.seen, (std::vector<U32>{0, 2})) << "word 1 kept its 0";
  poll->traverseRespIs(LemFlushRespIdx(2), 16);
  poll->traverseRespNotify(LemFlushRespIdx(1));
  EXPECT_EQ(log.seen, (std::vector<U32>{0, 2, 1}));
  EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(1)), 0U);

  auto it = poll->traverseRespIter();
  ++it;
  ++it;
  EXPECT_EQ(it.key(), LemFlushRespIdx(2));
  EXPECT_EQ(it.value(), 16U);
  poll->traverseRespDel(it);
  EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(2)), 0U);
  EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(0)), 0xfc000000U);
  ++it;
  EXPECT_FALSE(it);
  poll->traverseRespDel(it);  // past the last word: nothing
  EXPECT_EQ(log.seen, (std::vector<U32>{0, 2, 1, 2}));
  std::vector<U32> values;
  for (auto w = poll->traverseRespIter(); w; ++w) values.push_back(w.value());
  EXPECT_EQ(values, (std::vector<U32>{0xfc000000, 0, 0}));
}

TEST(MactSchanTraverseCmd, FillStopsOnKindsAndChipsItDoesNotTake) {
  const char* kTraversalKinds =
      "cmdType() == macPoll_ || cmdType() == macPollDiff_ || cmdType() == cliPollAll_ || "
      "cmdType() == cliPollUcast_ || cmdType() == cliPollMcast_ || cmdType() == macFlush_ || "
      "cmdType() == macMark_ || cmdType() == macSweep_";
  const char* kPollKinds =
      "cmdType() == macPoll_ || cmdType() == macPollDiff_ || cmdType() == cliPollAll_ || "
      "cmdType() == cliPollUcast_ || cmdType() == cliPollMcast_";
  auto poll = [](MactCmdType kind) {
    return Qor::Ptr<MactSchanTraverseCmd>(
        mactSchanMacPollCmdFactory(kAllFaps, makeStatus(), kind, 0, kNull, kMode0, 2048, 0, 0x2000, 2048));
  };
  struct Case {
    const char* name;
    Qor::Ptr<MactSchanTraverseCmd> cmd;
    Hardware::ChipType chipType;
    U8 coreId;
    const char* text;
  };
  const Case kCases[] = {
      {"poll of a non-traversal kind", poll(macAging_), 5, 0, kTraversalKinds},
      {"poll of a value beyond the kinds", poll(static_cast<MactCmdType>(13)), 5, 0, kTraversalKinds},
      // A poll object carrying a sweep would delete entries instead of reporting them.
      {"poll of the sweep kind", poll(macSweep_), 5, 0, kPollKinds},
      {"chip type without layouts", makeTraversal({macFlush_, 0, kNull, kMode0, 2048, 0, 0, 0}), 6, 0, "0"},
      {"chip type beyond the family", makeTraversal({macMark_, 0, kNull, kMode0, 2048, 0, 0, 0}), 11, 0, "0"},
      {"core other than 0", makeTraversal({macMark_, 0, kNull, kMode0, 2048, 0, 0, 0}), 5, 1, "identifier <= 0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      fillAsRing(*c.cmd, c.chipType, c.coreId);
      ADD_FAILURE() << "no stop";
    } catch (const Qor::FatalAssertion& e) {
      EXPECT_EQ(e.text(), c.text);
    }
  }
}

TEST(MactSchanTraverseCmd, DestinationAbove17BitsIsRefused) {
  EXPECT_THROW(makeTraversal({macFlush_, 0, DestinationId(0x2FFFF, 5), kMode0, 2048, 0, 0, 0}), Qor::RangeException);
  EXPECT_THROW(makeTraversal({macPoll_, 0, DestinationId(0xFFFFFFFF, 0), kMode0, 2048, 0, 0, 0}), Qor::RangeException);
}

TEST(MactSchanTraverseCmd, VerifyHookNamesTheWrongRuleField) {
  auto cmd = makeTraversal({macFlush_, 10, kNull, kMode0, 2048, 0, 0, 0});
  // Chip type 5: the rule starts at word 2; compareValid is its bit 0, the key mask bits 22-41
  // and actionDrop bit 134.
  const Corruption kCorruptions[] = {
      {"compare valid", 2, 0x00000001, " wrong compareValid="},
      {"key mask", 2, 0x00400000, " wrong key20Mask: "},
      {"drop", 6, 0x00000040, " wrong actionDrop: "},
      {"end index", 13, 0x00000001, " wrong word 13"},
  };
  expectVerifyRefuses(*cmd, 5, kCorruptions);
}

TEST(MactSchanMacPollCmd, FillRespHookFakesACompletedPoll) {
  // Seven words of the library's format in front of the response; byte 2 of the first says how
  // many words the check word (the third) covers: here 10, up to the last response word.
  std::array<U32, 10> area = {0x000A0011, 0x22222222, 0xdeadbeef, 0x44444444, 0x55555555,
                              0x66666666, 0x77777777, 0x12345678, 0, 0};
  auto* bytes = reinterpret_cast<U8*>(area.data());
  auto poll = mactSchanMacPollCmdFactory(kAllFaps, makeStatus(), macPoll_, 0, kNull, kMode0, 2048, 0, 0x2000, 2048);
  poll->fillRespIntoBuf_py(reinterpret_cast<U64>(bytes + 28), 3, 123);
  EXPECT_EQ(area[7], 0xfe345678U);  // response opcode 0x3f in bits 26-31, the rest kept
  EXPECT_EQ(area[8], 123U);
  EXPECT_EQ(area[9], 123U);
  EXPECT_EQ(area[2], 0xdc1c744bU);  // XOR of the ten words, itself counted as 0
  EXPECT_EQ(area[0], 0x000A0011U);
}

}  // namespace
}  // namespace Hardware::VornMact
