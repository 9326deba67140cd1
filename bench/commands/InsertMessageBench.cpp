// Fills insert or delete messages into the 88-byte slots of a command ring, as a ring does
// when it writes a batch, and measures a plain memcpy of the same message bytes into the same
// slots in the same run: "msgs_per_s" for the fill, "memcpy_msgs_per_s" for the copy,
// "fill_share_of_memcpy" the fill's rate over the copy's, and "fill_vs_memcpy" the fill's time
// over the copy's. Arguments: messages per iteration, 1 for inserts or 0 for deletes, chip type.
//
// After each fill, before the copy runs over the same slots, several slots of the fill's last
// pass over the ring are compared with messages worked out here bit by bit from the record's
// field places; those slots are overwritten before each fill, so that only the fill can make
// them right.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "commands/MactSchanCpuRequestMacDelCmd.h"
#include "platform/schanaccel/SchanCmd.h"

namespace {

using Hardware::VornMact::MactSchanCpuRequestCmd;
using Hardware::VornMact::MactSchanCpuRequestMacAddCmd;

constexpr U32 kRingSlots = 12288;
constexpr U32 kDistinctCmds = 4096;
constexpr U32 kMessageBytes = MactSchanCpuRequestMacAddCmd::kMessageWords * 4;

// The two timed loops walk the commands and the slots alike, in order, each index wrapping
// with a compare as the ring's head does, and each loop is a function of its own, so that
// neither pays for the other's registers.
struct Walk {
  U32 cmd = 0;
  U32 slot = 0;
  void next() {
    cmd = cmd + 1 == kDistinctCmds ? 0 : cmd + 1;
    slot = slot + 1 == kRingSlots ? 0 : slot + 1;
  }
};
// As a ring writes a batch: the header version of the chip type, then the fill into the slot.
[[gnu::noinline]] void fillMessages(const Qor::Ptr<MactSchanCpuRequestCmd>* cmds, U8* ring, U64 messages,
                                    Hardware::ChipType chipType) {
  const U32 hver = SchanAccel::schanCmdHver(chipType);
  Walk w;
  for (U64 m = 0; m < messages; ++m, w.next()) {
    SchanAccel::SchanCmdBase& cmd = *cmds[w.cmd];
    cmd.hverIs(hver);
    cmd.fillSchanCmdlet(ring + U64{w.slot} * SchanAccel::kSchanCmdletBytes, chipType, 0);
  }
}
// A plain copy of each command's filled message into the same slot.
[[gnu::noinline]] void copyMessages(const U8* images, U8* ring, U64 messages) {
  Walk w;
  for (U64 m = 0; m < messages; ++m, w.next()) {
    std::memcpy(ring + U64{w.slot} * SchanAccel::kSchanCmdletBytes, images + U64{w.cmd} * kMessageBytes,
                kMessageBytes);
  }
}
// The record's field places of one chip type: the record starts at bit 32 of the message, after
// the header word (opcode 0x3c, the block, 28 data bytes).
struct Places {
  Hardware::ChipType chipType;
  U32 headerWord;
  U32 command;
  U32 payload;
  U32 fecBit;
  U32 sysportBit;
  U32 saDropBit;
  U32 dynamicBit;
  U32 swProgrammedBit;
  U32 selfBit;
  U32 ageStatus;
};
constexpr Places kPlaces[] = {
    {3, 0xF3400E00, 76, 87, 104, 105, 128, 129, 110, 135, 130},
    {5, 0xF2000E00, 82, 93, 110, 109, 136, 137, 116, 144, 138},
};
using Message = std::array<U8, kMessageBytes>;
void bitsIs(Message& m, U32 recordBit, U32 width, U64 value) {
  for (U32 b = 0; b < width; ++b) {
    if ((value >> b) & 1) m[(32 + recordBit + b) / 8] |= static_cast<U8>(1U << ((32 + recordBit + b) % 8));
  }
}
// The message of command i of makeCmds: by i % 4 a configured static entry on port 0x123, a
// learned one on LAG destination 0xC005 (its top two bits are the LAG bits), a remote one on
// FEC 0x1EFFC, a peer one on port 0x42; a fresh dynamic entry has age status 7 (oldest chip of
// FAP type 4), a configured one 0.
Message expectedMessage(const Places& p, U32 i, bool insert) {
  Message m{};
  for (U32 k = 0; k < 4; ++k) m[k] = static_cast<U8>(p.headerWord >> (8 * k));
  bitsIs(m, 0, 1, 1);  // the key flag
  bitsIs(m, 1, 48, 0x020000000000ULL + i);
  bitsIs(m, 49, 16, 1 + i % 4094);
  bitsIs(m, p.command, 3, insert ? 1 : 0);
  constexpr U32 kPayloads[] = {0x123, 0xC005, 0x1EFFC, 0x42};
  bitsIs(m, p.payload, 17, kPayloads[i % 4]);
  bitsIs(m, i % 4 == 2 ? p.fecBit : p.sysportBit, 1, 1);
  bitsIs(m, p.selfBit, 1, 1);
  if (insert) {
    bitsIs(m, p.dynamicBit, 1, i % 4 != 0);
    bitsIs(m, p.swProgrammedBit, 1, i % 4 == 0 || i % 4 == 3);
    bitsIs(m, p.ageStatus, 3, i % 4 == 0 ? 0 : 7);
  }
  return m;
}
const Places* placesOf(Hardware::ChipType chipType) {
  for (const Places& p : kPlaces) {
    if (p.chipType == chipType) return &p;
  }
  return nullptr;
}

// The messages checked, counted back from the last one written: all four kinds of command at
// the end, and slots across the ring's last pass.
constexpr U32 kCheckedBack[] = {1, 2, 3, 4, 5, 1000, 4097, kRingSlots / 2, kRingSlots - 1, kRingSlots};
U8* slotOf(U8* ring, U64 m) { return ring + (m % kRingSlots) * SchanAccel::kSchanCmdletBytes; }
void overwriteCheckedSlots(U8* ring, U64 messages) {
  for (const U32 back : kCheckedBack) std::memset(slotOf(ring, messages - back), 0xA5, kMessageBytes);
}
// Whether the checked slots hold the messages the fill must have written there.
bool checkedSlotsFilled(U8* ring, U64 messages, const Places& p, bool insert) {
  for (const U32 back : kCheckedBack) {
    const U64 m = messages - back;
    const Message want = expectedMessage(p, static_cast<U32>(m % kDistinctCmds), insert);
    if (std::memcmp(slotOf(ring, m), want.data(), kMessageBytes) != 0) return false;
  }
  return true;
}

std::vector<Qor::Ptr<MactSchanCpuRequestCmd>> makeCmds(const Qor::Ptr<const Hardware::Vorn::Status>& status,
                                                         bool inserts) {
  constexpr Bridging::EntryType kTypes[] = {Bridging::EntryType::configuredStatic, Bridging::EntryType::learnedDynamic,
                                            Bridging::EntryType::remoteLearned, Bridging::EntryType::peerDynamic};
  const Hardware::Vorn::DestinationId kDests[] = {{0x123, 2}, {0xC005, 3}, {0x1EFFC, 5}, {0x42, 2}};
  std::vector<Qor::Ptr<MactSchanCpuRequestCmd>> cmds;
  for (U32 i = 0; i < kDistinctCmds; ++i) {
    const Ovix::EthAddr mac(0x02, 0, 0, U8(i >> 16), U8(i >> 8), U8(i));
    if (inserts) {
      cmds.push_back(Hardware::VornMact::mactSchanCpuRequestMacAddCmdFactory(
          SchanAccel::Fapmask::allFaps(), status, mac, 1 + i % 4094, kDests[i % 4], kTypes[i % 4]));
    } else {
      cmds.push_back(Hardware::VornMact::mactSchanCpuRequestMacDelCmdFactory(
          SchanAccel::Fapmask::allFaps(), status, mac, 1 + i % 4094, kDests[i % 4]));
    }
  }
  return cmds;
}

void BM_MessageFill(benchmark::State& state) {
  const U64 messages = static_cast<U64>(state.range(0));
  const auto kChipType = static_cast<Hardware::ChipType>(state.range(2));
  const bool inserts = state.range(1) != 0;
  const Places* places = placesOf(kChipType);
  if (places == nullptr || messages < kRingSlots) {
    state.SkipWithError("no field places for the chip type, or fewer messages than slots");
    return;
  }
  auto status = Qor::makePtr<Hardware::Vorn::Status>();
  status->oldestFapInSystemIs(Hardware::Vorn::fapTypeGen4_);
  const auto cmds = makeCmds(status, inserts);
  std::vector<U8> ring(U64{kRingSlots} * SchanAccel::kSchanCmdletBytes);
  // The bytes the copy writes: each distinct command's message, filled once.
  std::vector<U8> images(U64{kDistinctCmds} * kMessageBytes);
  for (U32 i = 0; i < kDistinctCmds; ++i) {
    cmds[i]->hverIs(SchanAccel::schanCmdHver(kChipType));
    cmds[i]->fillSchanCmdlet(images.data() + U64{i} * kMessageBytes, kChipType, 0);
    const Message want = expectedMessage(*places, i, inserts);
    if (std::memcmp(images.data() + U64{i} * kMessageBytes, want.data(), kMessageBytes) != 0) {
      state.SkipWithError("a command's message differs from the worked-out one");
      return;
    }
  }

  using Clock = std::chrono::steady_clock;
  double fillSeconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    overwriteCheckedSlots(ring.data(), messages);
    const auto fillStart = Clock::now();
    fillMessages(cmds.data(), ring.data(), messages, kChipType);
    benchmark::ClobberMemory();
    const auto fillEnd = Clock::now();
    if (!checkedSlotsFilled(ring.data(), messages, *places, inserts)) {
      state.SkipWithError("the ring does not hold the filled messages");
      return;
    }
    const auto copyStart = Clock::now();
    copyMessages(images.data(), ring.data(), messages);
    benchmark::ClobberMemory();
    const auto copyEnd = Clock::now();
    const double fill = std::chrono::duration<double>(fillEnd - fillStart).count();
    fillSeconds += fill;
    copySeconds += std::chrono::duration<double>(copyEnd - copyStart).count();
    state.SetIterationTime(fill);
  }

  const double total = static_cast<double>(messages) * static_cast<double>(state.iterations());
  state.counters["msgs_per_s"] = benchmark::Counter(total / fillSeconds);
  state.counters["memcpy_msgs_per_s"] = benchmark::Counter(total / copySeconds);
  state.counters["fill_share_of_memcpy"] = benchmark::Counter(copySeconds / fillSeconds);
  state.counters["fill_vs_memcpy"] = benchmark::Counter(fillSeconds / copySeconds);
}

BENCHMARK(BM_MessageFill)
    ->ArgNames({"msgs", "insert", "chipType"})
    ->Args({1000000, 1, 5})
    ->Args({1000000, 0, 5})
    ->Args({1000000, 1, 3})
    ->Args({1000000, 0, 3})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
