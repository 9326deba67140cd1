// Fault injection into polling: a chip that answers its polls wrongly at random (a bad response
// opcode for every chunk or one, a found count that differs, a written count below or far above
// what it wrote) between polls that it answers right, while its table changes. A bad opcode
// leaves the poll undecoded and incomplete; a short count decodes no entry the chip does not
// hold; every right answer after any number of wrong ones gives exactly the chip's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <set>

#include "tests/poller/PollWorld.h"
#include "tests/reliability/LoadedAgentSwitch.h"

namespace {

using namespace PollTest;

constexpr U32 kHosts = 300;

// The keys of the hosts the chip holds.
std::set<Bridging::MacVlanPair> chipKeys(Sim::SimChip& chip) {
  std::set<Bridging::MacVlanPair> keys;
  for (const Sim::SimMacEntry& e : chip.entries()) keys.insert({e.mac(), e.vsi()});
  return keys;
}

std::set<Bridging::MacVlanPair> tableKeys(const VornMacTable& table) {
  std::set<Bridging::MacVlanPair> keys;
  for (const auto& [key, e] : table.macEntry()) keys.insert(key);
  return keys;
}

}  // namespace

TEST(WrongPollAnswerFault, RightAnswersAfterWrongOnesGiveExactlyTheChipsTable) {
  constexpr U32 kSeed = 777;
  std::printf("WrongPollAnswerFault seed %u\n", kSeed);
  std::mt19937 rng(kSeed);
  PollWorld w(3);
  for (U16 port = 17; port < 21; ++port) w.sim.vornStatus()->systemPhyPortIdIs("Ethernet" + std::to_string(port), port);
  const auto hostMac = [](U32 i) { return Ovix::EthAddr(0x00, 0x44, 0, 0, static_cast<U8>(i >> 8), static_cast<U8>(i)); };
  U32 wrong = 0;
  for (U32 round = 1; round <= 400; ++round) {
    SCOPED_TRACE("seed " + std::to_string(kSeed) + " round " + std::to_string(round));
    // The table changes between polls: hosts come and go.
    for (U32 n = rng() % 20; n > 0; --n) {
      const U32 i = rng() % kHosts;
      if (rng() % 2 == 0) {
        w.put({hostMac(i), static_cast<U16>(10 + i % 3), 17 + rng() % 4, false, true});
      } else {
        w.chip().entryDel(hostMac(i), static_cast<U16>(10 + i % 3));
      }
    }
    const std::set<Bridging::MacVlanPair> held = chipKeys(w.chip());
    const U32 kind = rng() % 6;
    Sim::SimPollAnswer answer;
    if (kind == 1) answer.opcode = 0x20;
    if (kind == 2) answer = Sim::SimPollAnswer{0x3e, std::nullopt, std::nullopt, 0};  // chunk 1 only
    if (kind == 3) answer.found = static_cast<U32>(rng());
    if (kind == 4) answer.written = static_cast<U32>(rng() % (held.size() + 1));
    if (kind == 5) answer.written = static_cast<U32>(held.size() + 1 + rng() % 100000);  // far above
    w.sim.coprocessor().pollAnswerIs(kFap, answer);
    w.poll();
    ASSERT_EQ(w.helper->completedVersion(), round);
    const std::set<Bridging::MacVlanPair> got = tableKeys(*w.table);
    if (kind == 1 || kind == 2) {
      ++wrong;
      EXPECT_TRUE(w.table->incomplete());
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(w.pollerStatus->nextPollType(), MactCmdType::macPoll_);
    } else if (kind == 4) {  // fewer than written: never an entry the chip does not hold
      ++wrong;
      EXPECT_FALSE(w.table->incomplete());
      for (const auto& k : got) EXPECT_TRUE(held.contains(k));
    } else {
      wrong += kind != 0 ? 1 : 0;
      EXPECT_FALSE(w.table->incomplete());
      std::vector<Bridging::MacVlanPair> extra, missing;
      std::set_difference(got.begin(), got.end(), held.begin(), held.end(), std::back_inserter(extra));
      std::set_difference(held.begin(), held.end(), got.begin(), got.end(), std::back_inserter(missing));
      ASSERT_TRUE(extra.empty() && missing.empty())
          << "answer kind " << kind << ": " << extra.size() << " extra, " << missing.size() << " missing, first "
          << (extra.empty() ? missing.front() : extra.front());
    }
  }
  std::printf("WrongPollAnswerFault: 400 polls, %u answered wrongly\n", wrong);
}

// A written count above what the chip wrote must not decode the records an earlier poll left in
// the chunk's area: a host the chip no longer holds would come back into the polled table.
TEST(WrongPollAnswerFault, WrittenCountAboveWhatTheChipWroteDecodesNoStaleRecord) {
  PollWorld w(3);
  w.sim.vornStatus()->systemPhyPortIdIs("Ethernet17", 17);
  w.put({mac(1), 10, 17, false, true});
  w.put({mac(2), 10, 17, false, true});
  w.poll();
  ASSERT_EQ(w.table->macEntry().size(), 2U);
  w.chip().entryDel(mac(2), 10);
  w.sim.coprocessor().pollAnswerIs(kFap, Sim::SimPollAnswer{std::nullopt, std::nullopt, 5000, std::nullopt});
  w.poll();
  EXPECT_EQ(w.table->macEntry(Bridging::MacVlanPair{mac(2), 10}), nullptr) << "a record of the earlier poll";
}

// The same faults through the whole agent: while the updater chip answers its polls wrongly,
// its table changes (hosts learned and lost) and static entries are written. A poll with a bad
// opcode, in every chunk or one, neither takes a learned host out of macTableIn nor brings one
// in; every other answer leaves macTableIn holding exactly the hosts the chip holds.
TEST(WrongPollAnswerFault, ThroughTheAgentAnIncompletePollChangesNothingAndTheOthersSyncExactly) {
  constexpr U32 kSeed = 778;
  std::printf("WrongPollAnswerFault agent seed %u\n", kSeed);
  std::mt19937 rng(kSeed);
  ReliabilityTest::LoadedAgentSwitch w(ReliabilityTest::LoadConfig{});
  Sim::SimChip& chip = w.sim.chip(ReliabilityTest::LoadedAgentSwitch::kUpdater);
  const auto learnedInTable = [&] {
    std::set<Bridging::MacVlanPair> keys;
    for (const auto& [k, e] : w.sm().macTableIn()->macEntry()) {
      if (e.entryType() != Bridging::EntryType::configuredStatic) keys.insert(k);
    }
    return keys;
  };
  const auto learnedInChip = [&] {
    std::set<Bridging::MacVlanPair> keys;
    for (const Sim::SimMacEntry& e : chip.entries()) {
      if (!e.swProgrammed()) keys.insert({e.mac(), e.vsi()});
    }
    return keys;
  };
  U32 incomplete = 0;
  for (U32 round = 1; round <= 80; ++round) {
    SCOPED_TRACE("seed " + std::to_string(kSeed) + " round " + std::to_string(round));
    for (U32 n = rng() % 12; n > 0; --n) w.learn(rng() % 200, static_cast<U16>(4 + rng() % 5));
    for (U32 n = rng() % 6; n > 0; --n) {
      const Bridging::MacVlanPair k = ReliabilityTest::learnedKey(rng() % 200);
      chip.entryDel(k.mac, static_cast<U16>(k.vlanId));
    }
    for (U32 n = rng() % 6; n > 0; --n) w.staticIs(rng() % 100, rng() % 3 != 0);
    const U32 kind = rng() % 4;
    Sim::SimPollAnswer answer;
    if (kind == 1) answer.opcode = 0x20;
    if (kind == 2) answer = Sim::SimPollAnswer{0x3e, std::nullopt, std::nullopt, 0};  // the chunk at index 0 only
    if (kind == 3) answer.found = static_cast<U32>(rng());
    w.sim.pollAnswerIs(ReliabilityTest::LoadedAgentSwitch::kUpdater, answer);
    const std::set<Bridging::MacVlanPair> before = learnedInTable();
    const U64 polls = w.sm().macAddrPollHelper()->completedVersion();
    w.step(0.25);
    ASSERT_GT(w.sm().macAddrPollHelper()->completedVersion(), polls);
    if (kind == 1 || kind == 2) {
      ++incomplete;
      ASSERT_TRUE(learnedInTable() == before) << "an incomplete poll changed macTableIn";
    } else {
      ASSERT_TRUE(learnedInTable() == learnedInChip()) << "answer kind " << kind;
    }
  }
  w.sim.pollAnswerIs(ReliabilityTest::LoadedAgentSwitch::kUpdater, Sim::SimPollAnswer{});
  w.expectSettledAndAgreeing();
  std::printf("WrongPollAnswerFault agent: 80 polls, %u incomplete\n", incomplete);
}

// A poll whose answer the helper cannot trust in full leaves records in the copy that it does
// not decode: those past a written count below the found count, and all of a chunk answered
// with a bad opcode. A later answer whose written count is far above what the chip wrote must
// not decode them: a host the chip has lost since would come back into the polled table.
TEST(WrongPollAnswerFault, RecordsAnEarlierPollLeftUndecodedAreNotDecodedLater) {
  struct Case {
    const char* name;
    Sim::SimPollAnswer earlier;
  };
  const Case cases[] = {
      {"written count below found", Sim::SimPollAnswer{std::nullopt, std::nullopt, 1, std::nullopt}},
      {"bad opcode", Sim::SimPollAnswer{0x20, std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PollWorld w(3);
    w.sim.vornStatus()->systemPhyPortIdIs("Ethernet17", 17);
    w.put({mac(1), 10, 17, false, true});
    w.put({mac(2), 10, 17, false, true});
    w.sim.coprocessor().pollAnswerIs(kFap, c.earlier);
    w.poll();
    w.chip().entryDel(mac(1), 10);
    w.chip().entryDel(mac(2), 10);
    w.sim.coprocessor().pollAnswerIs(kFap, Sim::SimPollAnswer{std::nullopt, std::nullopt, 5000, std::nullopt});
    w.poll();
    EXPECT_FALSE(w.table->incomplete());
    EXPECT_TRUE(w.table->macEntry().empty()) << w.table->macEntry().size() << " hosts of an earlier poll";
  }
}
