// CPU request inserts and deletes: the message words that reach the ring per chip type, the
// stops for kinds, destinations, FAP types and chip types the commands do not take, the stamp
// counter, the verify hook and the fill's traces.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "commands/MactSchanCpuRequestMacDelCmd.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/RangeException.h"
#include "platform/qor/Trace.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "tests/commands/CmdletTestSupport.h"

namespace Hardware::VornMact {
namespace {

using Bridging::EntryType;
using Hardware::Vorn::DestinationId;
using Test::Corruption;
using Test::expectVerifyRefuses;
using Test::fillAsRing;
using Test::makeStatus;

constexpr Ovix::EthAddr kMac(0x00, 0x11, 0x22, 0x33, 0x44, 0x55);
const auto kAllFaps = SchanAccel::Fapmask::allFaps();

// An engaged insertOf makes an insert of that entry type, an empty one a delete. Both come back as
// the common base, so that one table or loop can drive the two classes.
Qor::Ptr<MactSchanCpuRequestCmd> makeCmd(const Qor::Ptr<const Hardware::Vorn::Status>& status, const Ovix::EthAddr& mac,
                                         U32 vlan, DestinationId dest, std::optional<EntryType> insertOf) {
  if (insertOf) return mactSchanCpuRequestMacAddCmdFactory(kAllFaps, status, mac, vlan, dest, *insertOf);
  return mactSchanCpuRequestMacDelCmdFactory(kAllFaps, status, mac, vlan, dest);
}

struct MessageCase {
  const char* name;
  Hardware::ChipType chipType;
  Ovix::EthAddr mac;
  U32 vlan;
  DestinationId dest;
  std::optional<EntryType> insertOf;  // none: a delete
  Hardware::Vorn::FapType oldestFap;
  // The whole message: the header word and seven data words. In the data the MAC starts at bit 1
  // of word 1 and the VLAN at bit 17 of word 2. For kMac the low four bytes 0x22334455 shift left
  // by one to 0x446688aa, and bit 0 is set as well, giving 0x446688ab; the upper bytes 0x0011 give
  // 0x22, and VLAN 100 adds 0x64 << 17 = 0xc80000, giving 0x00c80022.
  std::array<U32, 8> words;
};

// Words worked out by hand from the record's bit positions for each chip type.
const MessageCase kMessages[] = {
    {"insert of a configured entry on chip type 3", 3, kMac, 100, DestinationId(0x123, 2), EntryType::configuredStatic, 4,
     {0xf3400e00, 0x446688ab, 0x00c80022, 0x91801000, 0x00004200, 0x00000080, 0, 0}},
    {"insert of a configured entry on chip type 5", 5, kMac, 100, DestinationId(0x123, 2), EntryType::configuredStatic, 4,
     {0xf2000e00, 0x446688ab, 0x00c80022, 0x60040000, 0x00102024, 0x00010000, 0, 0}},
    {"delete with the null destination on chip type 3", 3, kMac, 100, DestinationId::null(), std::nullopt, 4,
     {0xf3400e00, 0x446688ab, 0x00c80022, 0xc6800000, 0x00000003, 0x00000081, 0, 0}},
    {"delete with the null destination on chip type 5", 5, kMac, 100, DestinationId::null(), std::nullopt, 4,
     {0xf2000e00, 0x446688ab, 0x00c80022, 0xa0000000, 0x000000f1, 0x00010100, 0, 0}},
    // LAG bits 3 and the system-port bit on top of 0xC005; VLAN 0x12345 goes as VSI 0x2345.
    {"insert of a peer-learned LAG entry on chip type 5", 5, Ovix::EthAddr(2, 0, 0, 0, 0, 1), 0x12345,
     DestinationId(0xC005, 3), EntryType::peerDynamic, 4,
     {0xf2000e00, 0x00000003, 0x468a0400, 0xa0040000, 0x00103800, 0x00011e00, 0, 0}},
    // The FEC bit and no system-port bit; a configured entry ages from 0.
    {"insert of a remote configured FEC entry on chip type 3", 3, Ovix::EthAddr(2, 0, 0, 0, 0, 2), 7,
     DestinationId(0x1234, 5), EntryType::remoteConfigured, 3,
     {0xf3400e00, 0x00000005, 0x000e0400, 0x1a001000, 0x00004109, 0x00000080, 0, 0}},
    // Chip-learned: dynamic, age 7, not software-programmed; block 71 needs header bits 19-25.
    {"insert of a chip-learned entry on chip type 10", 10, Ovix::EthAddr(2, 0, 0, 0, 0, 3), 1, DestinationId(0x42, 2),
     EntryType::learnedDynamic, 4,
     {0xf2380e00, 0x00000007, 0x00020400, 0x40040000, 0x00002008, 0x00011e00, 0, 0}},
    // Under FAP type 1 a fresh dynamic entry has age status 3; a 17-bit FEC index fits.
    {"insert of a remote learned entry under FAP type 1 on chip type 8", 8, Ovix::EthAddr(2, 0, 0, 0, 0, 4), 2,
     DestinationId(0x1EFFC, 5), EntryType::remoteLearned, 1,
     {0xf2000e00, 0x00000009, 0x00040400, 0x80040000, 0x00007dff, 0x00010e00, 0, 0}},
};

TEST(MactSchanCpuRequestCmd, MessageWordsPerChipType) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.name);
    auto cmd = makeCmd(makeStatus(c.oldestFap), c.mac, c.vlan, c.dest, c.insertOf);
    EXPECT_EQ(cmd->cmdType(), c.insertOf ? macInsert_ : macDelete_);
    EXPECT_EQ(cmd->dwc_write(), 8U);
    const auto slot = fillAsRing(*cmd, c.chipType);
    EXPECT_EQ(slot.words(8), std::vector<U32>(c.words.begin(), c.words.end()));
    // A second fill of the same command writes the same message.
    EXPECT_EQ(fillAsRing(*cmd, c.chipType).words(8), slot.words(8));
    // The hook takes the message by address, so slot must stay alive and in place for this call.
    EXPECT_TRUE(cmd->verifySchanCmdlet_py(slot.address(), c.chipType, 0));
  }
}

TEST(MactSchanCpuRequestCmd, FillWritesTheBytesOfTheCheckedLayoutPathForRandomRequests) {
  // A fixed seed makes every run draw the same requests, so a failure comes back at the same
  // index.
  constexpr U64 kSeed = 20261227;
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937_64 random(kSeed);
  constexpr Hardware::ChipType kChipTypes[] = {3, 4, 5, 7, 8, 9, 10};
  constexpr U8 kIdTypes[] = {0, 1, 2, 3, 4, 5, 6, 0x7f};
  // Static, so that the lambda below can loop over it without a capture.
  static constexpr Hardware::Vorn::FapType kOldest[] = {1, 3, 4};
  const auto statuses = [] {
    std::vector<Qor::Ptr<Hardware::Vorn::Status>> s;
    for (auto f : kOldest) s.push_back(makeStatus(f));
    return s;
  }();
  for (Hardware::ChipType chipType : kChipTypes) {
    SCOPED_TRACE(chipType);
    for (int i = 0; i < 20000; ++i) {
      // Two draws supply a whole request. The low 48 bits of r are the MAC and the bits above them
      // pick the id type, the null destination, the entry type, insert or delete, and the status;
      // r2 holds the VLAN and the destination value. Adding or removing a draw changes all later
      // requests of the seed.
      const U64 r = random();
      const U64 r2 = random();
      const Ovix::EthAddr mac = Ovix::EthAddr::fromU64(r & 0xffffffffffff);
      // All 32 bits are kept, so both paths must also cut a VLAN that is wider than the 16-bit VSI
      // in the same way.
      const U32 vlan = static_cast<U32>(r2);
      const U8 idType = kIdTypes[(r >> 48) % std::size(kIdTypes)];
      // Stays below 0x20000, the 17-bit limit above which making the command throws.
      const U32 value = static_cast<U32>((r2 >> 32) % 0x20000);
      // One request in sixteen takes the null destination in place of the value and id type drawn.
      const DestinationId dest = (r >> 52) % 16 == 0 ? DestinationId::null() : DestinationId(value, idType);
      const auto entryType = static_cast<EntryType>((r >> 56) % 13);
      const bool insert = ((r >> 60) & 1) != 0;
      const auto& status = statuses[(r >> 61) % std::size(kOldest)];
      // The null destination has id type 0 too, so this also skips the nulls drawn above. Deletes
      // with id type 0 stay in, since the refusal concerns inserts only.
      if (insert && dest.idType() == 0 &&
          (Bridging::isEntryTypeDynamic(entryType) || Bridging::isEntryTypeController(entryType))) {
        continue;  // refused by the fill
      }
      auto cmd = makeCmd(status, mac, vlan, dest, insert ? std::optional(entryType) : std::nullopt);
      VornMact::Test::Slot fast;
      // Both slots start from the same pattern, so the comparison of whole slots also catches a
      // byte that one path writes and the other leaves alone.
      fast.bytes.fill(VornMact::Test::kSlotPattern);
      VornMact::Test::Slot checked = fast;
      cmd->fillSchanCmdlet(fast.bytes.data(), chipType, 0);
      cmd->fillSchanCmdletByLayout(checked.bytes.data(), chipType, 0);
      // ASSERT rather than EXPECT: the first difference ends the test with its inputs printed,
      // instead of thousands of failures with the same cause.
      ASSERT_EQ(fast.bytes, checked.bytes) << "request " << i << " mac " << mac << " vlan " << vlan << " " << dest
                                           << " entry type " << entryType << " insert " << insert;
    }
  }
}

// The kind decides the command field, whatever the class: an insert set to delete keeps its
// insert fields with command 0, a delete set to insert gets command 1 and none of them.
TEST(MactSchanCpuRequestCmd, FillOfACommandGivenTheOtherKindWritesTheCheckedBytes) {
  struct KindCase {
    const char* name;
    std::optional<EntryType> insertOf;
    MactCmdType kind;
    U32 command;
  };
  const KindCase kCases[] = {
      {"insert given the delete kind", EntryType::peerDynamic, macDelete_, 0},
      {"delete given the insert kind", std::nullopt, macInsert_, 1},
  };
  for (const KindCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto cmd = makeCmd(makeStatus(), kMac, 100, DestinationId(0xC005, 3), c.insertOf);
    // Changes the kind after construction, so that the object's class and its kind disagree.
    cmd->cmdTypeIs(c.kind);
    for (Hardware::ChipType chipType : {3U, 5U}) {
      SCOPED_TRACE(chipType);
      VornMact::Test::Slot checked;
      checked.bytes.fill(VornMact::Test::kSlotPattern);
      cmd->fillSchanCmdletByLayout(checked.bytes.data(), chipType, 0);
      const auto slot = fillAsRing(*cmd, chipType);
      EXPECT_EQ(slot.bytes, checked.bytes);
      // The record starts after the 4-byte header word and spans the 28 data bytes. The const_cast
      // is there because slot is const while the record is built on a plain U8 pointer; the test
      // only reads through it.
      Hardware::VornMactCpuRequestRequest record(chipType, const_cast<U8*>(slot.bytes.data()) + 4, 28, true, 0);
      EXPECT_EQ(record.lemReqCommand(), c.command);
      // This bit follows the class and not the kind: the insert still sets it when its command
      // field says delete, and the delete leaves it clear when its command field says insert.
      EXPECT_EQ(record.lemReqPayloadSwProgrammedBit(), c.insertOf ? 1 : 0);
    }
  }
}

// A fill with the trace on takes its own way through the code: it writes the same bytes and
// traces the fill (level 9) before the dynamic entry (level 2), each once, on both paths.
TEST(MactSchanCpuRequestCmd, TracedFillTracesOnceAndWritesTheUntracedBytes) {
  struct TraceCase {
    const char* name;
    std::optional<EntryType> insertOf;
    // Lines above this level are not captured, so a limit of 2 drops the level 9 fill line and
    // keeps the level 2 one.
    int maxLevel;
    std::vector<std::string> lines;  // the start of each line, in order
  };
  const std::string kFill = "MactSchanCpuRequestCmd::fillSchanCmdlet mac: ";
  const std::string kDynamic = "MactSchanCpuRequestMacAddCmd::fillSchanCmdlet dynamic entryType: ";
  const TraceCase kCases[] = {
      {"dynamic insert, levels up to 9", EntryType::learnedDynamic, 9, {kFill, kDynamic}},
      {"dynamic insert, levels up to 2", EntryType::learnedDynamic, 2, {kDynamic}},
      {"configured insert, levels up to 9", EntryType::configuredStatic, 9, {kFill}},
      {"delete, levels up to 9", std::nullopt, 9, {kFill}},
      {"delete, levels up to 2", std::nullopt, 2, {}},
  };
  for (const TraceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto cmd = makeCmd(makeStatus(), kMac, 100, DestinationId(0xC005, 3), c.insertOf);
    // The fast fill, and the checked views' fill.
    const std::pair<Hardware::ChipType, bool> kTargets[] = {{3, false}, {5, false}, {3, true}, {5, true}};
    for (const auto& [chipType, byLayout] : kTargets) {
      SCOPED_TRACE(std::to_string(chipType) + (byLayout ? " by layout" : ""));
      // The captures with initializers copy chipType and byLayout, because they are structured
      // bindings, which a C++17 lambda cannot capture by reference.
      const auto fill = [&, chipType = chipType, byLayout = byLayout](U8* buf) {
        if (byLayout) {
          cmd->fillSchanCmdletByLayout(buf, chipType, 0);
        } else {
          cmd->fillSchanCmdlet(buf, chipType, 0);
        }
      };
      VornMact::Test::Slot untraced;
      untraced.bytes.fill(VornMact::Test::kSlotPattern);
      VornMact::Test::Slot traced = untraced;
      // Runs before the capture exists, so this is the fill with the trace off that the traced
      // bytes are compared with.
      fill(untraced.bytes.data());
      std::vector<std::string> lines;
      {
        Qor::TraceCapture trace("VornMactSchanTypes", c.maxLevel);
        fill(traced.bytes.data());
        // The lines are copied out because the capture ends with this block.
        lines = trace.lines();
      }
      EXPECT_EQ(traced.bytes, untraced.bytes);
      // Must be an ASSERT: the loop below indexes both lists with the same i and relies on equal
      // sizes.
      ASSERT_EQ(lines.size(), c.lines.size());
      for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
    }
  }
}

// A traced insert that the fill refuses traces the fill and the dynamic entry once each before
// it stops, on chip types of both columns.
TEST(MactSchanCpuRequestCmd, TracedRefusedInsertTracesOnceBeforeItStops) {
  // The entry type has to be a dynamic one: it is what produces the second trace line, and what
  // makes the fill refuse the drop destination.
  auto cmd = makeCmd(makeStatus(), kMac, 100, DestinationId::drop(), EntryType::peerDynamic);
  for (Hardware::ChipType chipType : {3U, 5U}) {
    SCOPED_TRACE(chipType);
    // Declared outside the try block, so the lines traced before the throw can still be read after
    // the catch. A new capture for each chip type keeps the count at two.
    Qor::TraceCapture trace("VornMactSchanTypes", 9);
    try {
      fillAsRing(*cmd, chipType);
      ADD_FAILURE() << "no stop";
    } catch (const Qor::FatalAssertion& e) {
      EXPECT_EQ(e.text(), "destId().idType() != Vorn::DestinationId::drop()");
    }
    const auto lines = trace.lines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[0].find("MactSchanCpuRequestCmd::fillSchanCmdlet mac: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("MactSchanCpuRequestMacAddCmd::fillSchanCmdlet dynamic entryType: "), std::string::npos)
        << lines[1];
  }
}

TEST(MactSchanCpuRequestCmd, VerifyHookFindsACorruptedMessage) {
  auto cmd = makeCmd(makeStatus(), kMac, 100, DestinationId(0xC005, 3), EntryType::configuredStatic);
  // Each flip changes one bit of one field. Bit 26 of word 0 turns opcode 0x3c into 0x3d, bit 19
  // turns block 64 into 65, and bit 1 of word 1 turns the last MAC byte 0x55 into 0x54. Bit 11 of
  // word 4 is bit 14 of the destination value on chip type 5, one of the two top bits set in
  // 0xC005.
  const Corruption kCorruptions[] = {
      {"opcode", 0, 0x04000000, " wrong opcode of "},
      {"block", 0, 0x00080000, " wrong header --"},
      {"MAC", 1, 0x00000002, " wrong mac: "},
      {"LAG bits", 4, 0x00000800, " 2 MSB not set for hw lag"},
  };
  expectVerifyRefuses(*cmd, 5, kCorruptions);
}

struct StopCase {
  const char* name;
  Hardware::ChipType chipType;
  U8 coreId;
  DestinationId dest;
  std::optional<EntryType> insertOf;
  Hardware::Vorn::FapType oldestFap;
  // The exact text of the failed assertion, so rewording a condition in the fill means changing it
  // here too.
  const char* text;
};

TEST(MactSchanCpuRequestCmd, FillStopsOnWhatItCannotEncode) {
  // The null destination stops with the text for drop because both have id type 0. FAP type 2 is
  // paired with a configured entry and type 9 with a dynamic one, so the FAP type is checked for
  // both sorts of insert. The last two rows use deletes, which keeps the insert checks out of the
  // way.
  const StopCase kStops[] = {
      {"dynamic entry to drop", 5, 0, DestinationId::drop(), EntryType::learnedDynamic, 4,
       "destId().idType() != Vorn::DestinationId::drop()"},
      {"controller entry to the null destination", 5, 0, DestinationId::null(), EntryType::controller, 4,
       "destId().idType() != Vorn::DestinationId::drop()"},
      {"oldest FAP type 2", 5, 0, DestinationId(1, 2), EntryType::configuredStatic, 2,
       "0 && \"Invalid oldestFapInSystem\""},
      {"oldest FAP type 9", 3, 0, DestinationId(1, 2), EntryType::learnedDynamic, 9,
       "0 && \"Invalid oldestFapInSystem\""},
      {"chip type without layouts", 6, 0, DestinationId(1, 2), std::nullopt, 4, "0"},
      {"core other than 0", 5, 1, DestinationId(1, 2), std::nullopt, 4, "identifier < 1"},
  };
  for (const StopCase& c : kStops) {
    SCOPED_TRACE(c.name);
    // Made outside the try block: these arguments are accepted when the command is made, and the
    // stop has to come from the fill.
    auto cmd = makeCmd(makeStatus(c.oldestFap), kMac, 1, c.dest, c.insertOf);
    try {
      fillAsRing(*cmd, c.chipType, c.coreId);
      ADD_FAILURE() << "no stop";
    } catch (const Qor::FatalAssertion& e) {
      EXPECT_EQ(e.text(), c.text);
    }
  }
}

TEST(MactSchanCpuRequestCmd, BareRequestAndBaseCommandStop) {
  auto status = makeStatus();
  // A request made by the common factory has neither the insert nor the delete kind, so the fill
  // has no command value to write and stops.
  auto bare = mactSchanCpuRequestCmdFactory(kAllFaps, status, kMac, 1, DestinationId(1, 2));
  try {
    fillAsRing(*bare, 5);
    ADD_FAILURE() << "no stop";
  } catch (const Qor::FatalAssertion& e) {
    EXPECT_EQ(e.text(), "cmdType() == macInsert_ || cmdType() == macDelete_");
  }
  // The plain base command implements neither the fill nor the verify hook, and both must stop
  // rather than silently do nothing.
  auto base = mactSchanCmdFactory(kAllFaps, status);
  const char* kMustBeDerived = "false && \"function must be implemented in derived class\"";
  try {
    fillAsRing(*base, 5);
    ADD_FAILURE() << "no stop";
  } catch (const Qor::FatalAssertion& e) {
    EXPECT_EQ(e.text(), kMustBeDerived);
  }
  try {
    // Address 0 will do because the base hook stops before it reads a message.
    base->verifySchanCmdlet_py(0, 5, 0);
    ADD_FAILURE() << "no stop";
  } catch (const Qor::FatalAssertion& e) {
    EXPECT_EQ(e.text(), kMustBeDerived);
  }
}

TEST(MactSchanCpuRequestCmd, DestinationAbove17BitsIsRefused) {
  auto status = makeStatus();
  const char* kText = "DestinationId::destination < DestinationId::min or > DestinationId::maxRange not allowed";
  // 0x20000 is the first value that needs 18 bits. The loop builds these destinations outside the
  // try block, so the exception comes from making the command, not from DestinationId itself. Id
  // types 5 and 0 show that the limit does not depend on the type.
  for (const DestinationId dest : {DestinationId(0x20000, 5), DestinationId(0xFFFFFFFF, 0)}) {
    SCOPED_TRACE(dest);
    try {
      makeCmd(status, kMac, 1, dest, EntryType::configuredStatic);
      ADD_FAILURE() << "accepted";
    } catch (const Qor::RangeException& e) {
      EXPECT_EQ(std::string(e.what()), kText);
    }
    EXPECT_THROW(makeCmd(status, kMac, 1, dest, std::nullopt), Qor::RangeException);
  }
  // 0x1FFFF is the largest value accepted, so the limit itself is inclusive.
  EXPECT_NO_THROW(makeCmd(status, kMac, 1, DestinationId(0x1FFFF, 5), std::nullopt));
}

TEST(MactSchanCpuRequestCmd, StampRunsFrom10To249PerChip) {
  auto status = makeStatus();
  // Each command is addressed to a single chip, since the counter used depends on the chip in the
  // mask.
  auto chip5 = mactSchanCpuRequestMacDelCmdFactory(SchanAccel::Fapmask::of(SchanAccel::FapId(5)), status, kMac, 1,
                                                   DestinationId::null());
  auto chip6 = mactSchanCpuRequestMacDelCmdFactory(SchanAccel::Fapmask::of(SchanAccel::FapId(6)), status, kMac, 1,
                                                   DestinationId::null());
  // The counters live for the process; start from wherever chip 5's counter stands.
  U8 previous = chip5->stamp();
  const U8 otherChip = chip6->stamp();
  // The range 10 to 249 holds 240 values, so 480 draws go round twice and pass the wrap from 249
  // to 10 wherever they start.
  for (int i = 0; i < 2 * 240; ++i) {
    const U8 next = chip5->stamp();
    EXPECT_EQ(next, previous == 249 ? 10 : previous + 1) << "after " << unsigned{previous};
    previous = next;
  }
  // Another chip's counter did not move.
  EXPECT_EQ(chip6->stamp(), otherChip == 249 ? 10 : otherChip + 1);

  // An empty mask names no chip whose counter could be used, so stamp() stops.
  auto none = mactSchanCpuRequestMacDelCmdFactory(SchanAccel::Fapmask(), status, kMac, 1, DestinationId::null());
  try {
    none->stamp();
    ADD_FAILURE() << "no stop";
  } catch (const Qor::FatalAssertion& e) {
    EXPECT_EQ(e.text(), "fapmaskIn().fapIds() > 0");
  }
}

TEST(MactSchanCpuRequestCmdHeader, BlockBitsFollowTheChipType) {
  // Block 52 sits in bits 20-25 (header version 3); blocks 64 and 71 need bits 19-25.
  struct Case {
    Hardware::ChipType chipType;
    U32 block;
    U32 word;
  };
  // The word is opcode << 26, the block shifted by 20 or 19, and the data length << 7. For chip
  // type 3 that is 0xf0000000 + (52 << 20 = 0x03400000) + (28 << 7 = 0xe00) = 0xf3400e00; for chip
  // type 10 the block part is 71 << 19 = 0x02380000.
  const Case kCases[] = {{3, 52, 0xf3400e00}, {4, 52, 0xf3400e00}, {7, 64, 0xf2000e00},
                         {9, 64, 0xf2000e00}, {10, 71, 0xf2380e00}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.chipType);
    auto cmd = makeCmd(makeStatus(), kMac, 1, DestinationId::null(), std::nullopt);
    const auto slot = fillAsRing(*cmd, c.chipType);
    EXPECT_EQ(slot.word(0), c.word);
    // Decoding needs the header version of the same chip type: read from bits 20-25, the block in
    // 0xf2000e00 would come out as 32 instead of 64.
    const auto header = SchanAccel::decodeCmdletHeader(slot.bytes.data(), SchanAccel::schanCmdHver(c.chipType));
    EXPECT_EQ(header.opcode, 0x3cU);
    EXPECT_EQ(header.block, c.block);
    EXPECT_EQ(header.dataLen, 28U);
  }
}

}  // namespace
}  // namespace Hardware::VornMact
