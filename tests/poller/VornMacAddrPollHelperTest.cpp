// The poll helper through the simulated coprocessor: records the chip holds, polled into the
// DMA copy, come back as table entries; wrong answers of the chip reach the failure paths.
#include "poller/VornMacAddrPollHelper.h"

#include <gtest/gtest.h>

#include <set>

#include "commands/MactSchanMacPollCmd.h"
#include "macaddr/VornFecIndex.h"
#include "platform/qor/Trace.h"
#include "tests/poller/PollWorld.h"
#include "tests/support/StopText.h"

namespace {

using namespace PollTest;
using Bridging::EntryType;

// One record as the chip holds it and the entry it has to become. An empty expected value means
// that the record has to be skipped.
struct DecodeCase {
  const char* name;
  Record record;
  std::optional<VornMacTableEntry> expected;  // key filled from the record
};

// Leaves the key unset; the test fills it from the record, so a row states its MAC and VLAN once.
VornMacTableEntry entry(const char* intf, EntryType type, bool dynamic, U8 age, DestinationId dest,
                        bool saDrop = false) {
  VornMacTableEntry e;
  e.intfName = intf;
  e.entryType = type;
  e.hwEntryIsDynamic = dynamic;
  e.ageStatus = AgeStatus(age);
  e.destId = dest;
  e.saDrop = saDrop;
  return e;
}

// Takes the receive FEC as an argument because it is computed from the chip status of the world
// under test.
std::vector<DecodeCase> decodeCases(U32 receiveFec) {
  // 0xC000 with LAG id 5 in the low bits.
  const U32 kLag = 0xC005;
  // The limits show in pairs of rows. VLANs 1 and 4094 are stored while 0 and 4095 are skipped;
  // system ports 2 and 4095 are stored while 0, 1 and 4096 are skipped. Among learned records, the
  // flag for software programming alone turns learnedDynamic into peerDynamic, and remoteLearned
  // into remoteReceived. MACs differ from row to row, so no record replaces another in the table.
  return {
      {"static system port", {mac(1), 10, 17, false, true}, entry("Ethernet17", EntryType::configuredStatic, false, 0, {17, 2})},
      {"learned system port", {mac(2), 10, 18, false, true, true, false, false, 7}, entry("Ethernet18", EntryType::learnedDynamic, true, 7, {18, 2})},
      {"dynamic, software programmed", {mac(3), 10, 18, false, true, true, true, false, 3}, entry("Ethernet18", EntryType::peerDynamic, true, 3, {18, 2})},
      {"LAG", {mac(4), 10, kLag, false, true}, entry("Port-Channel5", EntryType::configuredStatic, false, 0, {kLag, 3})},
      {"system port of a one-port LAG", {mac(5), 10, 30, false, true, true}, entry("Port-Channel30", EntryType::learnedDynamic, true, 0, {30, 2})},
      {"remote FEC, configured", {mac(6), 10, 0x9001, true}, entry("Vxlan1", EntryType::remoteConfigured, false, 0, {0x9001, 5})},
      {"remote FEC above 0x10000, learned", {mac(7), 10, 0x1C001, true, false, true}, entry("Vxlan1", EntryType::remoteLearned, true, 0, {0x1C001, 5})},
      {"remote FEC, received", {mac(8), 10, 0x18000, true, false, true, true}, entry("Vxlan1", EntryType::remoteReceived, true, 0, {0x18000, 5})},
      {"receive FEC", {mac(9), 10, receiveFec, true}, entry("Cpu", EntryType::configuredStatic, false, 0, {receiveFec, 5})},
      {"router MAC with routing on", {mac(10), 20, receiveFec, true}, entry("Router", EntryType::configuredStatic, false, 0, {receiveFec, 5})},
      {"drop", {mac(11), 10, 0x78D, false, false, false, false, true}, entry("", EntryType::configuredStatic, false, 0, {0x78D, 0}, true)},
      {"multicast", {mac(12, 0x01), 10, 0x1234, false, true}, entry("", EntryType::configuredStatic, false, 0, {0x1234, 4})},
      {"VLAN 1", {mac(13), 1, 17, false, true}, entry("Ethernet17", EntryType::configuredStatic, false, 0, {17, 2})},
      {"VLAN 4094", {mac(14), 4094, 17, false, true}, entry("Ethernet17", EntryType::configuredStatic, false, 0, {17, 2})},
      {"VLAN 0", {mac(15), 0, 17, false, true}, std::nullopt},
      {"VLAN 4095", {mac(16), 4095, 17, false, true}, std::nullopt},
      {"system port 2", {mac(17), 10, 2, false, true}, entry("Ethernet2", EntryType::configuredStatic, false, 0, {2, 2})},
      {"system port 4095", {mac(18), 10, 4095, false, true}, entry("Ethernet4095", EntryType::configuredStatic, false, 0, {4095, 2})},
      {"system port 0", {mac(19), 10, 0, false, true}, std::nullopt},
      {"system port 1", {mac(20), 10, 1, false, true}, std::nullopt},
      {"system port 4096", {mac(21), 10, 4096, false, true}, std::nullopt},
      {"stale LAG", {mac(22), 10, 0xC007, false, true}, std::nullopt},
      {"LAG above the largest LAG id", {mac(23), 10, 0xC000 | 200, false, true}, std::nullopt},
      {"system port without interface", {mac(24), 10, 99, false, true}, std::nullopt},
  };
}

// Gives the world just the names that the rows rely on. What is left out matters as much: port 99
// has no interface and LAG id 7 has no mapping, which makes their records stale.
void worldForDecode(PollWorld& w) {
  auto& status = *w.sim.vornStatus();
  // Port 30 is not registered as an interface because it belongs to a one-port LAG and gets its
  // name from the LAG mapping below.
  for (U16 port : {2, 17, 18, 4095}) status.systemPhyPortIdIs("Ethernet" + std::to_string(port), port);
  // Separates the two bad LAG rows: id 7 is within 100 but unmapped, so it is stale, while id 200
  // is out of range.
  status.maxLagIdIs(100);
  w.lagMap->destIdToLagIs(0xC005, "Port-Channel5");
  w.lagMap->destIdToLagIs(30, "Port-Channel30");
  // The key mac(10) in VLAN 20 is what makes a record with the receive FEC decode to Router. The
  // row with mac(9) has the same FEC but no router MAC entry, and decodes to Cpu.
  w.routerMacTable->macEntryIs(IxoTypes::MacAddressTableEntry({mac(10), 20}, "Router", EntryType::configuredStatic));
}

class PollHelperDecode : public testing::TestWithParam<Hardware::ChipType> {};

// Puts all records on the chip and polls once, so good and bad records are decoded side by side
// and a skipped one must not disturb its neighbours.
TEST_P(PollHelperDecode, EachRecordBecomesItsEntryOrIsSkipped) {
  PollWorld w(GetParam());
  worldForDecode(w);
  const auto cases = decodeCases(vornFecReceiveL2FecIndex(w.sim.vornStatus()));
  for (const auto& c : cases) w.put(c.record);
  w.poll();

  // Skipping a record does not make the poll incomplete; that flag is for answers of the chip that
  // can't be used.
  EXPECT_FALSE(w.table->incomplete());
  std::size_t stored = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bridging::MacVlanPair key{c.record.mac, c.record.vsi};
    const VornMacTableEntry* got = w.table->macEntry(key);
    if (!c.expected) {
      EXPECT_EQ(got, nullptr);
      continue;
    }
    ++stored;
    VornMacTableEntry want = *c.expected;
    want.key = key;
    // Has to be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, want);
  }
  // Catches an entry stored under a key that no row expects, which the lookups above would miss.
  EXPECT_EQ(w.table->macEntry().size(), stored);
  const auto flushKeys = w.flushTable->flushEntry().keys();
  // Collected into a set so that the order of the keys does not matter. Both requests carry VLAN 0
  // although their records were in VLAN 10, since the request is for the destination as a whole.
  const std::set<FlushTableEntry> flushes(flushKeys.begin(), flushKeys.end());
  EXPECT_EQ(flushes, (std::set<FlushTableEntry>{{0, {0xC007, 3}}, {0, {99, 2}}}))
      << "one request per stale LAG or interface-less port; none for an out-of-range LAG";
}

// The same rows have to hold for each chip type, with the receive FEC computed anew for each.
INSTANTIATE_TEST_SUITE_P(ChipTypes, PollHelperDecode, testing::Values(3u, 5u, 9u),
                         [](const auto& info) { return "chipType" + std::to_string(info.param); });

// The router MAC entry exists throughout; only the routing state changes. With IPv4 off and IPv6
// on the name is Router, and with both off it is Cpu.
TEST(PollHelper, RouterMacDecodesToCpuWhileRoutingIsOff) {
  PollWorld w(3);
  worldForDecode(w);
  w.routing->routingIs(false);
  const U32 fec = vornFecReceiveL2FecIndex(w.sim.vornStatus());
  w.put({mac(10), 20, fec, true});
  w.routing6->routingIs(true);
  w.poll();
  ASSERT_NE(w.table->macEntry({mac(10), 20}), nullptr);
  EXPECT_EQ(w.table->macEntry({mac(10), 20})->intfName, Ovix::IntfId("Router")) << "IPv6 routing counts too";
  w.routing6->routingIs(false);
  // The record stays on the chip, so a second poll is enough to decode it again under the new
  // routing state. The entry is looked up afresh because a new request empties the table.
  w.poll();
  EXPECT_EQ(w.table->macEntry({mac(10), 20})->intfName, Ovix::IntfId("Cpu"));
}

TEST(PollHelper, WithoutFlushTableStaleDestinationsRecordNothing) {
  PollWorld w(3);
  // The flush table is a constructor argument, so a new helper is needed to run without one. The
  // records below have a LAG id without mapping and a port without interface, the two cases that
  // otherwise queue a request.
  w.helper = Qor::makePtr<VornMacAddrPollHelper>(w.info, w.sim.ring().config, w.sim.ring().status, w.sim.vornStatus(),
                                                 w.lagMap, nullptr, w.routing, w.routing6, w.data, nullptr,
                                                 w.pollerStatus);
  w.put({mac(1), 10, 0xC007, false, true});
  w.put({mac(2), 10, 99, false, true});
  w.poll();
  EXPECT_TRUE(w.table->macEntry().empty());
}

TEST(PollHelper, SimulatedDescriptionPollsAThirtySecondOfTheChunks) {
  for (const auto& [chipType, chunks] : {std::pair<U32, U32>{3, 4}, {5, 12}}) {
    SCOPED_TRACE(chipType);
    // The second argument asks for the simulated description.
    PollWorld w(chipType, true);
    w.sim.vornStatus()->systemPhyPortIdIs("Ethernet17", 17);
    w.put({mac(1), 10, 17, false, true});
    w.poll();
    EXPECT_EQ(w.helper->dmaEntries().size(), chunks);
    // Besides the count, the highest chunk number is checked: numbering starts at 1, so the last
    // key equals the number of chunks.
    EXPECT_EQ(w.helper->dmaEntries().rbegin()->first, chunks);
    EXPECT_EQ(w.table->macEntry().size(), 1u);
  }
}

TEST(PollHelper, PollRequestSetsPollTypesEmptiesTheTableAndStopsOnBadInputs) {
  PollWorld w(3);
  // An old entry and a set incomplete flag are planted first, so that the request can be seen to
  // clear both.
  VornMacTableEntry old;
  old.key = {mac(1), 10};
  w.table->macEntryIs(old);
  w.table->incompleteIs(true);
  w.helper->enqueuePollRequest(SchanAccel::FapId(kFap), w.table, MactCmdType::cliPollUcast_);
  // The table is emptied when the request is made, not when the answer arrives, so a reader finds
  // it empty while the poll is in flight.
  EXPECT_TRUE(w.table->macEntry().empty());
  EXPECT_FALSE(w.table->incomplete());
  EXPECT_EQ(w.pollerStatus->currPollType(), MactCmdType::cliPollUcast_);
  EXPECT_EQ(w.pollerStatus->nextPollType(), MactCmdType::cliPollUcast_);
  EXPECT_EQ(w.sim.ring().config->enqueueVersion(), 1u);
  EXPECT_TRUE(w.helper->pollInFlight());
  w.sim.run();
  // The chip is done after run(), but the helper learns of it only through this call, which ends
  // the flight and moves the completed version to 1.
  w.helper->handleCmdRingStatus();
  EXPECT_FALSE(w.helper->pollInFlight());
  EXPECT_EQ(w.helper->completedVersion(), 1u);

  // A request of this type stops, although defaultPollType() can return it; a caller must not pass
  // that result on unchecked.
  EXPECT_EQ(TestSupport::stopText([&] {
              w.helper->enqueuePollRequest(SchanAccel::FapId(kFap), w.table, MactCmdType::macPollDiff_);
            }),
            "Cannot use macPollDiff_ type.");
  EXPECT_EQ(TestSupport::stopText([&] {
              w.helper->enqueuePollRequest(SchanAccel::FapId(kFap), nullptr, MactCmdType::macPoll_);
            }),
            "macTable");
}

// One bad chunk spoils the whole poll. The record sits in chunk 1, whose answer is good, and still
// must not reach the table.
TEST(PollHelper, WrongOpcodeOfOneChunkLeavesThePollUndecodedAndIncomplete) {
  PollWorld w(3);
  w.sim.vornStatus()->systemPhyPortIdIs("Ethernet17", 17);
  w.put({mac(1), 10, 17, false, true});
  // The last number is the start index of the request to answer wrongly: 2048 / 2048 + 1 is chunk
  // 2. An empty field leaves that part of the answer as the simulation makes it. 0x20 is the
  // opcode 32 in the trace.
  w.sim.coprocessor().pollAnswerIs(kFap, Sim::SimPollAnswer{0x20, std::nullopt, std::nullopt, 2048});
  w.pollerStatus->nextPollTypeIs(MactCmdType::cliPollAll_);
  Qor::TraceCapture trace("VornMacPollerHandle", 2);
  w.poll();
  EXPECT_TRUE(w.table->incomplete());
  EXPECT_TRUE(w.table->macEntry().empty());
  // A chunk with a wrong answer counts as 0 entries. Chunk 1 keeps its count of 1 even though
  // nothing was decoded from it.
  EXPECT_EQ(w.helper->dmaEntries().at(2), 0u);
  EXPECT_EQ(w.helper->dmaEntries().at(1), 1u);
  EXPECT_EQ(w.pollerStatus->nextPollType(), MactCmdType::macPoll_);
  EXPECT_TRUE(trace.contains("VornMacAddrPollHelper::handleCmdRingStatus chunk: 2 wrong opcode: 32 expect: 63"));
  EXPECT_TRUE(trace.contains(" Skip incomplete polling response"));
  // The version moves on after a failed poll as well, so it says that a poll ended and not that it
  // worked; incomplete() tells the two apart.
  EXPECT_EQ(w.helper->completedVersion(), 1u) << "the owner still learns of the poll";
}

TEST(PollHelper, CountDifferenceIsTracedAndTheWrittenCountDecoded) {
  PollWorld w(3);
  for (U8 i = 1; i <= 3; ++i) {
    w.sim.vornStatus()->systemPhyPortIdIs("Ethernet" + std::to_string(16 + i), 16 + i);
    w.put({mac(i), 10, U64{16} + i, false, true});
  }
  // The chip claims to have found 5 and written 2, while 3 records exist. The written count
  // decides: two entries are decoded, and the difference is traced without making the poll
  // incomplete.
  w.sim.coprocessor().pollAnswerIs(kFap, Sim::SimPollAnswer{std::nullopt, 5, 2, 0});
  Qor::TraceCapture trace("VornMacPollerHandle", 9);
  w.poll();
  EXPECT_FALSE(w.table->incomplete());
  EXPECT_EQ(w.table->macEntry().size(), 2u);
  EXPECT_TRUE(trace.contains("Found 5 entries Wrote 2 entries."));
}

// The written count comes from the chip and is limited before it is used to read the copy. A claim
// of 5000 for a chunk of 2048 is cut to 2048.
TEST(PollHelper, WrittenCountAboveTheChunkIsBoundedByTheChunkAndTheCopy) {
  PollWorld w(3);
  // Start index of the last chunk, where reading too far would leave the copy and not just enter
  // the next chunk.
  const U32 lastChunkStart = (lemHwTableChunks(3) - 1) * 2048;
  w.sim.vornStatus()->systemPhyPortIdIs("Ethernet17", 17);
  w.put({mac(1), 10, 17, false, true});
  // Chunk 1 claims more than its area holds; the last chunk claims records past the copy.
  w.sim.coprocessor().pollAnswerIs(kFap, Sim::SimPollAnswer{std::nullopt, std::nullopt, 5000, 0});
  Qor::TraceCapture trace("VornMacPollerHandle", 2);
  w.poll();
  EXPECT_EQ(w.helper->dmaEntries().at(1), 2048u);
  EXPECT_EQ(w.table->macEntry().size(), 1u) << "the zeroed rest of the chunk holds VLAN 0 records";
  EXPECT_TRUE(trace.contains("VornMacAddrPollHelper::handleCmdRingStatus chunk: 1 wrote 5000 entries, decoding at most 2048"));

  // Taken as given, 4096 records from here would run 2048 records past the end of the copy.
  w.sim.coprocessor().pollAnswerIs(kFap, Sim::SimPollAnswer{std::nullopt, std::nullopt, 4096, lastChunkStart});
  w.poll();
  EXPECT_EQ(w.helper->dmaEntries().at(lemHwTableChunks(3)), 2048u);
}

TEST(PollHelper, ChunksPastTheCopyAreNotRead) {
  // A description whose copy holds fewer chunks than the chip has reads none past it.
  PollWorld small(3);
  // The helper is given the description at construction, so it is built again after the change.
  small.info.dmaMemChunks = 2;
  small.helper = Qor::makePtr<VornMacAddrPollHelper>(small.info, small.sim.ring().config, small.sim.ring().status,
                                                     small.sim.vornStatus(), small.lagMap, nullptr, small.routing,
                                                     small.routing6, small.data, small.flushTable, small.pollerStatus);
  // Start index 4096 belongs to chunk 3, the first one that a copy of two chunks doesn't hold. Its
  // claim of 7 records has to count as 0.
  small.sim.coprocessor().pollAnswerIs(kFap, Sim::SimPollAnswer{std::nullopt, std::nullopt, 7, 2 * 2048});
  small.poll();
  EXPECT_EQ(small.helper->dmaEntries().at(3), 0u);
}

// A completed list is taken as the poll of one chip, so commands for two chips in one list have to
// stop the helper.
TEST(PollHelper, ListCoveringTwoChipsStops) {
  PollWorld w(3, false, {{1, 3}, {2, 3}});
  auto cmds = SchanAccel::schanCmdsFactory();
  for (U8 fap : {1, 2}) {
    cmds->cmdIs(mactSchanMacPollCmdFactory(SchanAccel::Fapmask::of(SchanAccel::FapId(fap)), w.sim.vornStatus(),
                                           MactCmdType::macPoll_, 0, DestinationId::null(),
                                           Hardware::Vorn::LagMode::lagMode0, 2048, 0, w.info.paMacTable, 2048));
  }
  // An ordinary poll is finished first, so that the mixed list is the next completion the helper
  // meets.
  w.helper->enqueuePollRequest(SchanAccel::FapId(1), w.table, MactCmdType::macPoll_);
  w.sim.run();
  w.helper->handleCmdRingStatus();
  // Enqueued through the simulation and not through the helper, which would not build such a list
  // itself.
  w.sim.enqueue(cmds);
  w.sim.run();
  EXPECT_EQ(TestSupport::stopText([&] { w.helper->handleCmdRingStatus(); }), "polledFapId == fapId");
}

TEST(PollHelper, CompletedListThatIsNotAPollOrIsEmptyStops) {
  PollWorld w(3);
  w.helper->enqueuePollRequest(SchanAccel::FapId(kFap), w.table, MactCmdType::macPoll_);
  w.sim.run();
  w.helper->handleCmdRingStatus();
  // The completion is written straight into the ring status, without the chip, because the case is
  // about the list and not about an answer.
  auto group = Qor::makePtr<SchanAccel::CmdsStatus>();
  // A batch without any command.
  group->cmdBatchEnq(SchanAccel::schanCmdsFactory());
  w.sim.ring().status->cmdsCompletedEnq(group);
  EXPECT_EQ(TestSupport::stopText([&] { w.helper->handleCmdRingStatus(); }), "cmds->cmds()");

  auto notPoll = SchanAccel::schanCmdsFactory();
  // A command of the table's general kind, which the helper can't treat as a poll.
  notPoll->cmdIs(mactSchanCmdFactory(SchanAccel::Fapmask::of(SchanAccel::FapId(kFap)), w.sim.vornStatus()));
  group = Qor::makePtr<SchanAccel::CmdsStatus>();
  group->cmdBatchEnq(notPoll);
  w.sim.ring().status->cmdsCompletedEnq(group);
  EXPECT_EQ(TestSupport::stopText([&] { w.helper->handleCmdRingStatus(); }), "pollCmd");
}

TEST(PollHelper, TwoListsOfOneCompletionAreEachCheckedAndDecoded) {
  PollWorld w(3);
  w.sim.vornStatus()->systemPhyPortIdIs("Ethernet17", 17);
  w.put({mac(1), 10, 17, false, true});
  struct Versions : VornMacAddrPollHelper::Notifiee {
    void onCompletedVersion() override { ++changes; }
    int changes = 0;
  } versions;
  w.helper->notifierList().attach(&versions);
  // Holding the completions back lets both lists finish first and then reach the helper in a
  // single call.
  w.sim.coprocessor().holdCompletionsIs(true);
  w.helper->enqueuePollRequest(SchanAccel::FapId(kFap), w.table, MactCmdType::macPoll_);
  w.helper->enqueuePollRequest(SchanAccel::FapId(kFap), w.table, MactCmdType::macPoll_);
  w.sim.run();
  w.sim.coprocessor().holdCompletionsIs(false);
  w.sim.run();
  // The capture starts here so that the count covers just the handling of the two lists.
  Qor::TraceCapture trace("VornMacPollerHandle", 8);
  w.helper->handleCmdRingStatus();
  // The counter is declared after the world and so is destroyed before it; detaching keeps the
  // helper from holding a pointer to a dead object.
  w.helper->notifierList().detach(&versions);
  EXPECT_EQ(trace.count("Poller fetched 1 MAC table entries"), 2u);
  EXPECT_EQ(w.helper->completedVersion(), 2u);
  // The version goes from 0 to 2 in one step, so an observer must not expect one notification for
  // each poll.
  EXPECT_EQ(versions.changes, 1) << "only a change of the version notifies";
}

// One old chip decides for the whole system: with the oldest of type 1 or 3 the default is
// macPoll_, and with type 4 it is macPollDiff_.
TEST(PollHelper, DefaultPollTypeFollowsTheOldestChip) {
  PollWorld w(3);
  for (const auto& [fapType, type] : {std::pair<U32, MactCmdType>{1, MactCmdType::macPoll_},
                                      {3, MactCmdType::macPoll_},
                                      {4, MactCmdType::macPollDiff_}}) {
    w.sim.vornStatus()->oldestFapInSystemIs(fapType);
    EXPECT_EQ(w.helper->defaultPollType(), type) << fapType;
  }
}

}  // namespace
