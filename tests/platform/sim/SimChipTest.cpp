// The simulated chips behind the ring machinery, driven by the project's own commands.
#include "platform/sim/SimChip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "commands/LemFlushRespIdx.h"
#include "commands/MactMngmntReqAccessFluDbCmd.h"
#include "commands/MactSchanAgingCmd.h"
#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "commands/MactSchanCpuRequestMacDelCmd.h"
#include "commands/MactSchanEventFifoCfgCmd.h"
#include "commands/MactSchanMacPollCmd.h"
#include "platform/asicutils/BitBuf.h"
#include "platform/schanaccel/SchanAccelCmdRing.h"
#include "platform/sim/SimSystem.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "registers/VornMactFlushDbRequest.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace {

using Bridging::EntryType;
using Hardware::Vorn::DestinationId;
using Hardware::VornMact::MactCmdType;
using Ovix::EthAddr;
using Sim::SimMacEntry;
using Sim::SimSystem;

constexpr U32 kChunkEntries = Hardware::VornMact::kLemChunkEntries;

// Addresses differ in their last byte alone, which lets tests name an entry by that number.
EthAddr mac(U8 last) { return EthAddr(0x00, 0x1c, 0x73, 0x00, 0x10, last); }

struct Host {
  EthAddr mac;
  U32 vlan;
  DestinationId dest;
  EntryType type;
};

// Builds one add command per host, in the order given and addressed to all chips. Nothing reaches
// a chip until the list is enqueued and the system has run.
Qor::Ptr<SchanAccel::SchanCmds> inserts(const SimSystem& s, const std::vector<Host>& hosts) {
  auto l = SchanAccel::schanCmdsFactory();
  for (const Host& h : hosts) {
    l->cmdIs(Hardware::VornMact::mactSchanCpuRequestMacAddCmdFactory(SchanAccel::Fapmask::allFaps(), s.vornStatus(),
                                                                     h.mac, h.vlan, h.dest, h.type));
  }
  return l;
}

// A whole-table traversal of one chip, with the simulated chunk count (a thirty-second of the
// table), through ring 0; for polls, the records the chip wrote, decoded, and each command's
// response checked.
class Traversals {
 public:
  explicit Traversals(SimSystem& s) : s_(s) {}

  // Creates one poll command per chunk, runs them to completion, then reads each command's
  // response to learn how many records to decode from its part of the copy area. The list keeps
  // the commands alive so that their responses can be read afterwards.
  std::vector<SimMacEntry> poll(U8 fap, MactCmdType kind = Hardware::VornMact::macPoll_) {
    const Hardware::ChipType chipType = s_.chip(fap).chipType();
    const U32 chunks = Hardware::VornMact::lemTraversalChunks(chipType, true);
    // The area has room for 384 chunks and is reserved once, then reused by later polls. The first
    // factor is 64-bit so that the product is computed in that width.
    if (!copy_) copy_ = s_.dmaBlockIs("VornMacTable", U64{384} * kChunkEntries * SimMacEntry::kRecordBytes);
    auto l = SchanAccel::schanCmdsFactory();
    Hardware::VornMact::createCmdBatch(SchanAccel::Fapmask::of(SchanAccel::FapId(fap)), s_.vornStatus(), l, kind,
                                       chunks, copy_->busAddress, 0, DestinationId::null(), kChunkEntries);
    s_.enqueue(l);
    s_.run();
    std::vector<SimMacEntry> out;
    for (const auto& c : l->cmds()) {
      auto poll = Qor::ptrCast<Hardware::VornMact::MactSchanMacPollCmd>(c);
      using Hardware::VornMact::LemFlushRespIdx;
      // The top six bits of response word 0 are the opcode. A poll the chip carried out answers
      // 0x3f, whereas a rejected one leaves 0.
      EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(0)) >> 26, 0x3fu);
      const U32 wrote = poll->traverseResp(LemFlushRespIdx(2));
      // Word 1 counts the entries found and word 2 those copied. They are equal as long as neither
      // the entry limit nor the end of the area cut the copy short.
      EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(1)), wrote);
      // Each command writes at its own bus address, so its distance from the start of the block
      // gives the matching host pointer.
      const U8* area = copy_->mapped + (poll->paMacTable() - copy_->busAddress);
      // Reading stops at the reported count because the rest of the area may still hold records
      // from an earlier poll.
      for (U32 i = 0; i < wrote; ++i) {
        SimMacEntry::Record r;
        std::copy(area + i * SimMacEntry::kRecordBytes, area + (i + 1) * SimMacEntry::kRecordBytes, r.begin());
        out.emplace_back(chipType, r);
      }
    }
    return out;
  }

  // Marks, sweeps or flushes the whole (simulated) table of one chip.
  void traverse(U8 fap, MactCmdType kind, U32 vlan = 0, const DestinationId& dest = DestinationId::null()) {
    const U32 chunks = Hardware::VornMact::lemTraversalChunks(s_.chip(fap).chipType(), true);
    auto l = SchanAccel::schanCmdsFactory();
    Hardware::VornMact::createCmdBatch(SchanAccel::Fapmask::of(SchanAccel::FapId(fap)), s_.vornStatus(), l, kind,
                                       chunks, 0, vlan, dest, kChunkEntries);
    s_.enqueue(l);
    s_.run();
  }

 private:
  SimSystem& s_;
  // Stays empty until the first poll, so a test that just marks, sweeps or flushes reserves no
  // memory.
  std::optional<SimSystem::DmaBlock> copy_;
};

std::map<U64, SimMacEntry> byKey(const std::vector<SimMacEntry>& entries) {
  std::map<U64, SimMacEntry> m;
  // emplace keeps the first entry of a key, so a record reported twice would collapse into one.
  for (const auto& e : entries) m.emplace(e.key(), e);
  return m;
}

TEST(SimChip, InsertsThenAPollGiveBackTheEntriesWithTheirFlags) {
  // What each host should look like in the chip's table once written by an insert command.
  struct Expect {
    Host host;
    bool dynamic;
    bool swProgrammed;
    bool fec;
    bool saDrop;
    bool sysport;
    U8 age;
    U16 destBits;  // the payload's low 16 bits
  };
  // Static entries have age 0 and dynamic ones start at 7. destBits is the destination cut to 16
  // bits: 0xC000 | 5 gives 0xC005, and 0x1EFFC gives 0xEFFC. That last value has bit 16 set, so
  // the system-port bit reads true for mac(3) on types 5 and 10 but false on type 3. A learned
  // entry is the one kind here not flagged as programmed by software.
  const Expect expects[] = {
      {{mac(1), 10, DestinationId(17, 2), EntryType::configuredStatic}, false, true, false, false, true, 0, 17},
      {{mac(2), 10, DestinationId(0xC000 | 5, 3), EntryType::peerDynamic}, true, true, false, false, true, 7, 0xC005},
      {{mac(3), 20, DestinationId(0x1EFFC, 5), EntryType::remoteReceived}, true, true, true, false, false, 7, 0xEFFC},
      {{mac(4), 20, DestinationId::drop(), EntryType::configuredStatic}, false, true, false, true, false, 0, 0x78d},
      {{mac(5), 0x12345, DestinationId(9, 2), EntryType::learnedDynamic}, true, false, false, false, true, 7, 9},
  };
  for (Hardware::ChipType chipType : {3u, 5u, 10u}) {
    SCOPED_TRACE(chipType);
    SimSystem s({{0, chipType}, {1, chipType}});
    std::vector<Host> hosts;
    for (const Expect& e : expects) hosts.push_back(e.host);
    // A sixth host is inserted and then deleted by the next list, so five entries remain provided
    // that the lists run in order.
    hosts.push_back({mac(6), 30, DestinationId(3, 2), EntryType::configuredStatic});
    s.enqueue(inserts(s, hosts));
    auto del = SchanAccel::schanCmdsFactory();
    del->cmdIs(Hardware::VornMact::mactSchanCpuRequestMacDelCmdFactory(SchanAccel::Fapmask::allFaps(), s.vornStatus(),
                                                                       mac(6), 30, DestinationId::null()));
    s.enqueue(del);
    s.run();
    EXPECT_EQ(s.chip(1).entryCount(), 5u) << "every command reaches every chip";

    Traversals t(s);
    const auto polled = byKey(t.poll(0));
    ASSERT_EQ(polled.size(), 5u);
    for (const Expect& e : expects) {
      SCOPED_TRACE(e.host.mac.text());
      // The table keeps 16 bits of the VLAN, so 0x12345 is stored and looked up as 0x2345.
      const U16 vsi = static_cast<U16>(e.host.vlan);
      auto it = polled.find(SimMacEntry::keyOf(e.host.mac, vsi));
      ASSERT_NE(it, polled.end());
      const SimMacEntry& p = it->second;
      EXPECT_EQ(p, *s.chip(0).entry(e.host.mac, vsi)) << "the poll copies the chip's record";
      EXPECT_EQ(p.dynamic(), e.dynamic);
      EXPECT_EQ(p.swProgrammed(), e.swProgrammed);
      EXPECT_EQ(p.fec(), e.fec);
      EXPECT_EQ(p.saDrop(), e.saDrop);
      EXPECT_EQ(p.ageStatus(), e.age);
      // On chip types 5 to 10 the system-port bit is payload bit 16, which a FEC index from
      // 0x10000 up sets as part of its value.
      EXPECT_EQ(p.sysport(), e.sysport || (chipType >= 5 && (e.host.dest.value() & 0x10000) != 0));
      EXPECT_EQ(p.payload() & 0xFFFF, e.destBits);
      // A plain poll leaves the polled flag clear; macPollDiff_ is the kind that sets it.
      EXPECT_FALSE(p.polled());
    }
    EXPECT_EQ(s.chip(0).rejectedMessages(), 0u);
  }
}

// Shows how stale programmed entries are removed: mark them all, insert the wanted ones again,
// which clears their marks, then sweep whatever is still marked. Learned entries are never marked
// and so survive.
TEST(SimChip, MarkReinsertAndSweepKeepTheRewrittenProgrammedEntriesAndTheLearnedOnes) {
  for (Hardware::ChipType chipType : {4u, 7u}) {
    SCOPED_TRACE(chipType);
    SimSystem s({{0, chipType}});
    const std::vector<Host> programmed = {
        {mac(1), 10, DestinationId(11, 2), EntryType::configuredStatic},
        {mac(2), 10, DestinationId(12, 2), EntryType::peerDynamic},
        {mac(3), 11, DestinationId(13, 2), EntryType::configuredStatic},
    };
    s.enqueue(inserts(s, programmed));
    s.enqueue(inserts(s, {{mac(4), 10, DestinationId(14, 2), EntryType::learnedDynamic}}));
    s.run();
    // Placed straight into the chip's table, like an entry the chip learned by itself, without an
    // insert command.
    s.chip(0).entryIs(SimMacEntry::learned(chipType, mac(5), 12, 15));
    const U64 rejectedBefore = s.chip(0).rejectedMessages();

    Traversals t(s);
    t.traverse(0, Hardware::VornMact::macMark_);
    EXPECT_TRUE(s.chip(0).entry(mac(2), 10)->marked());
    EXPECT_FALSE(s.chip(0).entry(mac(4), 10)->marked()) << "entries the chip learned are not marked";
    // Leaves out programmed[1], so mac(2) keeps its mark and is the entry the sweep should remove.
    s.enqueue(inserts(s, {programmed[0], programmed[2]}));
    s.run();
    t.traverse(0, Hardware::VornMact::macSweep_);

    std::vector<std::pair<U8, U16>> left;
    for (const auto& e : s.chip(0).entries()) {
      left.emplace_back(e.mac().byte(5), e.vsi());
      EXPECT_FALSE(e.marked());
    }
    // Sorted so that the comparison does not depend on the order in which the chip lists its
    // entries.
    std::sort(left.begin(), left.end());
    // Macs 1 and 3 were written again, 4 and 5 never carried a mark, and mac 2 is gone.
    EXPECT_EQ(left, (std::vector<std::pair<U8, U16>>{{1, 10}, {3, 11}, {4, 10}, {5, 12}}));
    EXPECT_EQ(s.chip(0).rejectedMessages(), rejectedBefore);
  }
}

TEST(SimChip, FlushDropsOnlyTheLearnedEntriesOfItsVlanAndDestination) {
  SimSystem s({{0, 5}});
  // Each host after the first misses the flush of VLAN 10 and destination 7 by one property: mac 2
  // by destination, 3 by being static, 4 by being a peer's entry, and 5 by VLAN.
  s.enqueue(inserts(s, {{mac(1), 10, DestinationId(7, 2), EntryType::learnedDynamic},
                        {mac(2), 10, DestinationId(8, 2), EntryType::learnedDynamic},
                        {mac(3), 10, DestinationId(7, 2), EntryType::configuredStatic},
                        {mac(4), 10, DestinationId(7, 2), EntryType::peerDynamic},
                        {mac(5), 11, DestinationId(7, 2), EntryType::learnedDynamic}}));
  s.run();
  Traversals t(s);
  t.traverse(0, Hardware::VornMact::macFlush_, 10, DestinationId(7, 2));
  std::vector<U8> left;
  for (const auto& e : s.chip(0).entries()) left.push_back(e.mac().byte(5));
  EXPECT_EQ(left, (std::vector<U8>{2, 3, 4, 5}));
  // VLAN 0 lifts the VLAN condition but not the others, so mac 5 goes now while 2, 3 and 4 still
  // stay.
  t.traverse(0, Hardware::VornMact::macFlush_, 0, DestinationId(7, 2));
  left.clear();
  for (const auto& e : s.chip(0).entries()) left.push_back(e.mac().byte(5));
  EXPECT_EQ(left, (std::vector<U8>{2, 3, 4})) << "no VLAN: every VLAN";
}

TEST(SimChip, PollDiffReportsEachEntryOnceAndMarksItPolled) {
  SimSystem s({{0, 3}});
  s.enqueue(inserts(s, {{mac(1), 10, DestinationId(7, 2), EntryType::learnedDynamic},
                        {mac(2), 10, DestinationId(8, 2), EntryType::configuredStatic}}));
  s.run();
  Traversals t(s);
  // The first pass reports both entries and sets their polled flags, the second skips them for
  // that flag, and the plain poll below ignores it and reports both again.
  EXPECT_EQ(t.poll(0, Hardware::VornMact::macPollDiff_).size(), 2u);
  EXPECT_TRUE(s.chip(0).entry(mac(1), 10)->polled());
  EXPECT_TRUE(t.poll(0, Hardware::VornMact::macPollDiff_).empty());
  EXPECT_EQ(t.poll(0).size(), 2u);
}

TEST(SimChip, PollCopiesAtMostItsEntryLimitIntoItsAreaAndCountsAllItFinds) {
  struct Case {
    const char* name;
    U32 areaRecords;
    U32 limit;
    U32 dmaErrors;  // an area ending before the limit: the records that fit, then one error
  };
  // Both cases have three entries and copy two. In the first, the limit of 2 stops the copy inside
  // a larger area. In the second, the limit allows a third record that the area has no room for,
  // so the attempt counts as one DMA error.
  const Case cases[] = {{"the limit ends the copy", 3, 2, 0}, {"the area's end ends the copy", 2, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimSystem s({{0, 3}});
    s.enqueue(inserts(s, {{mac(1), 10, DestinationId(1, 2), EntryType::learnedDynamic},
                          {mac(2), 10, DestinationId(2, 2), EntryType::learnedDynamic},
                          {mac(3), 10, DestinationId(3, 2), EntryType::learnedDynamic}}));
    const auto area = s.dmaBlockIs("area", c.areaRecords * SimMacEntry::kRecordBytes);
    auto l = SchanAccel::schanCmdsFactory();
    // Built directly instead of through Traversals, so that the test can choose the area and the
    // limit itself.
    auto poll = Hardware::VornMact::mactSchanMacPollCmdFactory(
        SchanAccel::Fapmask::allFaps(), s.vornStatus(), Hardware::VornMact::macPoll_, 0, DestinationId::null(),
        Hardware::Vorn::LagMode::lagMode0, kChunkEntries, 0, area.busAddress, c.limit);
    l->cmdIs(poll);
    s.enqueue(l);
    s.run();
    using Hardware::VornMact::LemFlushRespIdx;
    // Word 1 still counts all three matches, which tells the caller that the copy is incomplete.
    EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(1)), 3u);
    EXPECT_EQ(poll->traverseResp(LemFlushRespIdx(2)), 2u);
    EXPECT_EQ(s.chip(0).dmaErrors(), c.dmaErrors);
    for (U32 i = 0; i < 2; ++i) {
      SimMacEntry::Record r;
      std::copy(area.mapped + i * SimMacEntry::kRecordBytes, area.mapped + (i + 1) * SimMacEntry::kRecordBytes, r.begin());
      // Records arrive in table order, here mac 1 and then mac 2.
      EXPECT_EQ(SimMacEntry(3, r), *s.chip(0).entry(mac(static_cast<U8>(1 + i)), 10));
    }
    // Just the first case has a third record's space to look at; in the second this read would be
    // past the end of the block.
    if (c.areaRecords > 2) {
      EXPECT_EQ(area.mapped[2 * SimMacEntry::kRecordBytes], 0) << "nothing past the limit";
    }
  }
}

TEST(SimChip, MessageForAnotherChipTypeIsRejectedAndAPollOfItAnswersAWrongOpcode) {
  SimSystem s({{0, 3}});
  // Changed before the commands are made, so they are laid out for type 5 while the simulated chip
  // was already built as type 3.
  s.vornStatus()->fapRevMajorIs("Fap0", 3);  // the status now says chip type 5
  s.enqueue(inserts(s, {{mac(1), 10, DestinationId(1, 2), EntryType::learnedDynamic}}));
  const auto area = s.dmaBlockIs("area", kChunkEntries * SimMacEntry::kRecordBytes);
  auto l = SchanAccel::schanCmdsFactory();
  auto poll = Hardware::VornMact::mactSchanMacPollCmdFactory(
      SchanAccel::Fapmask::allFaps(), s.vornStatus(), Hardware::VornMact::macPoll_, 0, DestinationId::null(),
      Hardware::Vorn::LagMode::lagMode0, kChunkEntries, 0, area.busAddress, kChunkEntries);
  l->cmdIs(poll);
  s.enqueue(l);
  s.run();
  EXPECT_EQ(s.chip(0).entryCount(), 0u);
  // One rejection for the insert and one for the poll.
  EXPECT_EQ(s.chip(0).rejectedMessages(), 2u);
  EXPECT_EQ(poll->traverseResp(Hardware::VornMact::LemFlushRespIdx(0)) >> 26, 0u);
}

TEST(SimChip, AgingPassAgesDynamicEntriesAndDropsThoseAtZero) {
  SimSystem s({{0, 8}});
  s.enqueue(inserts(s, {{mac(1), 10, DestinationId(1, 2), EntryType::learnedDynamic},
                        {mac(2), 10, DestinationId(2, 2), EntryType::configuredStatic}}));
  s.run();
  // Age 0 is set directly because an inserted dynamic entry starts at 7 and would need many passes
  // to get there.
  s.chip(0).entryIs(SimMacEntry::of(8, mac(3), 10, 3, true, 0));
  auto l = SchanAccel::schanCmdsFactory();
  l->cmdIs(Hardware::VornMact::mactSchanAgingCmdFactory(SchanAccel::Fapmask::allFaps(), s.vornStatus()));
  s.enqueue(l);
  s.run();
  EXPECT_EQ(s.chip(0).agingPasses(), 1u);
  EXPECT_EQ(s.chip(0).registerValue(0x227), 0x40020u);
  // The pass takes mac 1 from 7 to 6. Mac 2 is also at age 0, like the entry that gets dropped,
  // but stays because it is static.
  EXPECT_EQ(s.chip(0).entry(mac(1), 10)->ageStatus(), 6u);
  EXPECT_EQ(s.chip(0).entry(mac(2), 10)->ageStatus(), 0u);
  EXPECT_FALSE(s.chip(0).entry(mac(3), 10)) << "aged out";
}

TEST(SimChip, RegisterWritesAreRecordedPerChipAndAddress) {
  SimSystem s({{0, 3}, {1, 5}, {2, 10}});
  auto l = SchanAccel::schanCmdsFactory();
  l->cmdIs(Hardware::VornMact::mactSchanEventFifoCfgCmdFactory(SchanAccel::Fapmask::allFaps(), s.vornStatus(), true));
  // Sent to chips 1 and 2 alone, so chip 0 shows no write to 0x289.
  for (U8 fap : {1, 2}) {
    l->cmdIs(Hardware::VornMact::mactMngmntReqAccessFluDbCmdFactory(SchanAccel::Fapmask::of(SchanAccel::FapId(fap)),
                                                                    s.vornStatus(), true));
  }
  s.enqueue(l);
  s.run();
  using W = Sim::SimChip::RegisterWrite;
  // The terms add up to 0x7ff: 0x80, 0x300, 0x400 and 0x7f.
  EXPECT_EQ(s.chip(0).registerWrites(), (std::vector<W>{{0x23c, (1u << 7) | (3u << 8) | (1u << 10) | 0x7f}}));
  // The first value comes to 0xfff: 1, 6, 8 and 0xff0. The two writes appear in the order of the
  // commands in the list.
  EXPECT_EQ(s.chip(1).registerWrites(), (std::vector<W>{{0x24b, 1u | (3u << 1) | (1u << 3) | (0xffu << 4)}, {0x289, 1}}));
  EXPECT_EQ(s.chip(2).registerWrites(), (std::vector<W>{{0x289, 1}})) << "the event FIFO set-up skips chip type 10";
}

// Raw messages with random bytes in every field, executed on a chip of each chip type with
// layouts, against a model built through the layout views: an insert's entry is what
// SimMacEntry::of makes of the request's decoded fields, and a traversal selects and rewrites
// what the rule's fields say of each record's key bits and payload field.
TEST(SimChip, RandomRequestsAndTraversalsFollowTheLayoutViewsOnEveryChipType) {
  constexpr U32 kSeed = 20261227;
  SCOPED_TRACE(testing::Message() << "seed " << kSeed);
  std::mt19937_64 random(kSeed);
  // The separate case for 64 avoids shifting by the full width of the type, which is undefined in
  // C++.
  const auto bits = [&](U32 width) { return width >= 64 ? random() : random() & ((U64{1} << width) - 1); };
  const auto field = [](const SimMacEntry::Record& r, U32 offset, U32 width) {
    // Starts at zero because getBuf fills in just the requested bits, and the comparisons below
    // use the whole value.
    U64 v = 0;
    AsicUtils::getBuf(r.data(), SimMacEntry::kRecordBytes, reinterpret_cast<U8*>(&v), sizeof v, width, offset);
    return v;
  };
  for (Hardware::ChipType chipType : {3u, 4u, 5u, 7u, 8u, 9u, 10u}) {
    SCOPED_TRACE(testing::Message() << "chip type " << chipType);
    Sim::SimChip chip(SchanAccel::FapId(1), chipType);
    U32 address = 0;
    U8 aux = 0;
    U8 block = 0;
    // Fills address, aux and block, of which block alone is used, for the message headers.
    Hardware::VornMactCpuRequestRequest::getSchanAddress(chipType, 0, address, aux, block, 0, 0, 0);
    const U32 hver = SchanAccel::schanCmdHver(chipType);
    std::map<U64, SimMacEntry> model;
    std::array<U8, SchanAccel::SchanAccelCmdRing::kSlotBytes> slot{};

    for (int step = 0; step < 2000; ++step) {
      slot.fill(0);
      SchanAccel::cmdletWordIs(slot.data(), 0, SchanAccel::cmdletHeaderWord(hver, 0x3c, block, 28));
      // Random bytes go in first, over the 28 bytes after the header word. The fields set below
      // then overwrite their own bits and leave the rest random.
      for (U32 i = 4; i < 32; ++i) slot[i] = static_cast<U8>(random());
      Hardware::VornMactCpuRequestRequest req(chipType, slot.data() + 4, 28, true, 0);
      req.lemReqMffIsKeyIs(1);
      // Three requests in four are inserts, so the table grows while deletes still occur.
      const bool insert = random() % 4 != 0;
      req.lemReqCommandIs(insert ? 1 : 0);
      // Keys from a small set, so that inserts overwrite and deletes find entries.
      const EthAddr m = EthAddr::fromU64(0x0a0000000000ULL | (random() % 64) << 20 | (random() & 0xF));
      // Yields 0 to 2 or 0xFFFD to 0xFFFF, both ends of the 16-bit range. With 64 times 16
      // addresses that makes 6144 possible keys.
      const U16 vsi = static_cast<U16>(random() % 3 + 0xFFFD * (random() % 2));
      req.lemReqMffMacAddrWord0Is(m.word(0));
      req.lemReqMffMacAddrWord1Is(m.word(1));
      req.lemReqMffMacAddrWord2Is(m.word(2));
      req.lemReqMffVsiIs(vsi);
      const U64 key = SimMacEntry::keyOf(m, vsi);
      // The model is updated before the chip runs because it decodes the request from the slot. An
      // insert replaces an existing entry, and erasing an absent key does nothing.
      if (insert) {
        model.insert_or_assign(key, SimMacEntry::of(chipType, m, vsi, req.lemReqPayload(), req.lemReqPayloadIsDynamic() != 0,
                                                    req.lemReqAgePayloadAgeStatus()));
      } else {
        model.erase(key);
      }
      chip.execute(slot.data(), 8, 3);  // the response overwrites the slot
    }
    ASSERT_EQ(chip.rejectedMessages(), 0u);
    ASSERT_EQ(chip.entryCount(), model.size());
    // Equal counts plus a match for each model entry prove that the two tables are the same.
    for (const auto& [key, e] : model) ASSERT_EQ(chip.entry(e.mac(), e.vsi()), e);

    SimMacEntry::Record scratch{};
    // A view over an empty record, used to learn the bit offsets of its fields on this chip type.
    const Hardware::VornMactCpuRequestRequest layout(chipType, scratch.data(), SimMacEntry::kRecordBytes, false, 0);
    // Drops shrink the model, so the rounds stop early once nothing is left to select.
    for (int round = 0; round < 40 && !model.empty(); ++round) {
      SCOPED_TRACE(testing::Message() << "traversal " << round);
      slot.fill(0);
      SchanAccel::cmdletWordIs(slot.data(), 0, SchanAccel::cmdletHeaderWord(hver, 0x3e, block, 52));
      SchanAccel::cmdletWordIs(slot.data(), 1, Hardware::VornMactFlushDbRequest::tableWidth(chipType, 0));
      Hardware::VornMactFlushDbRequest rule(chipType, slot.data() + 8, 52, true, 0);
      const U32 width = rule.comparePayloadDataLen();
      // The payload's width depends on the chip type, and a full 64 bits needs its own case for
      // the same shift rule as in bits.
      const U64 widthMask = width >= 64 ? ~U64{0} : (U64{1} << width) - 1;
      // Rules that care about a few random bits select some of the entries.
      const U64 keyMask = 0xFFFFF & ~(U64{1} << (random() % 20)) & ~(U64{1} << (random() % 20));
      // A set mask bit means "do not compare". The key mask leaves one or two bits to compare:
      // clearing bits 3 and 7 gives 0xFFF77. The payload mask leaves one random bit, and in about
      // half the rounds the low 16 bits as well, which selects far fewer entries.
      const U64 payloadMask = widthMask & ~(U64{1} << (random() % width)) & ~(random() % 2 ? U64{0xFFFF} : U64{0});
      const U64 keyData = bits(20);
      const U64 payloadData = bits(width);
      const bool drop = random() % 3 == 0;
      const U64 transplantData = bits(width);
      // Combining two random values leaves about a quarter of the bits set, so a rewrite usually
      // keeps most of the payload.
      const U64 transplantMask = bits(width) & bits(width);
      rule.compareValidIs(1);
      rule.compareKey20DataIs(static_cast<U32>(keyData));
      rule.compareKey20MaskIs(static_cast<U32>(keyMask));
      rule.comparePayloadDataIs(payloadData);
      rule.comparePayloadMaskIs(payloadMask);
      rule.compareAccessedMaskIs(1);
      rule.actionDropIs(drop ? 1 : 0);
      // Filled in even when the rule drops entries, which checks that a drop takes precedence over
      // a rewrite.
      rule.actionTransplantPayloadDataIs(transplantData);
      rule.actionTransplantPayloadMaskIs(transplantMask);
      // These two words lie inside the rule's 52 bytes. They let a single message cover the whole
      // table, as the model's loop below does.
      SchanAccel::cmdletWordIs(slot.data(), 12, chip.capacity());
      SchanAccel::cmdletWordIs(slot.data(), 13, 0);

      U32 found = 0;
      for (auto it = model.begin(); it != model.end();) {
        SimMacEntry::Record r = it->second.record();
        // The compared key bits are the 20 that start at the VSI field's offset, four more than
        // the VSI itself.
        const U64 k = field(r, layout.lemReqMffVsiOffset(), 20);
        const U64 p = field(r, layout.lemReqPayloadOffset(), width);
        // XOR leaves the differing bits, and the inverted mask keeps those that count. For key 5
        // against data 1 the difference is 4: a mask of 0xFFFFB compares that bit and rejects the
        // entry, while 0xFFFFF ignores it.
        if (((k ^ keyData) & ~keyMask & 0xFFFFF) != 0 || ((p ^ payloadData) & ~payloadMask & widthMask) != 0) {
          ++it;
          continue;
        }
        // Counted before the action is chosen, since the chip's count includes dropped and
        // rewritten entries alike.
        ++found;
        if (drop) {
          // erase returns the next position, so the loop must not advance again.
          it = model.erase(it);
          continue;
        }
        // Bits under the mask come from the rule and the others from the entry. With payload 1100,
        // mask 0110 and data 1010 in binary, the result is 1000 | 0010 = 1010.
        const U64 rewritten = (p & ~transplantMask) | (transplantData & transplantMask);
        AsicUtils::setBuf(r.data(), SimMacEntry::kRecordBytes, reinterpret_cast<const U8*>(&rewritten), sizeof rewritten,
                          width, layout.lemReqPayloadOffset());
        // The rewrite touches the payload field and not the key, so the entry keeps its place in
        // the map.
        it->second = SimMacEntry(chipType, r);
        ++it;
      }
      // Fifteen words: the header, the table width and the 52 bytes of the rule. The rule has to
      // be fully used by the model by now, because the response is written into the same slot.
      chip.execute(slot.data(), 15, 3);
      const U8* response = SchanAccel::SchanAccelCmdRing::slotResponse(slot.data());
      EXPECT_EQ(SchanAccel::cmdletWord(response, 0) >> 26, 0x3fu);
      EXPECT_EQ(SchanAccel::cmdletWord(response, 1), found);
      ASSERT_EQ(chip.entryCount(), model.size());
      for (const auto& [key, e] : model) ASSERT_EQ(chip.entry(e.mac(), e.vsi()), e);
    }
    // Checked once more after the traversals, so a rule message refused by the chip cannot pass as
    // one that matched nothing.
    EXPECT_EQ(chip.rejectedMessages(), 0u);
  }
}

}  // namespace
