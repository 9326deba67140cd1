// Fills insert or delete messages into the 88-byte slots of a command ring, as a ring does
// when it writes a batch, and measures a plain memcpy of the same message bytes into the same
// slots in the same run: "msgs_per_s" for the fill, "memcpy_msgs_per_s" for the copy,
// "fill_share_of_memcpy" the fill's rate over the copy's, and "fill_vs_memcpy" the fill's time
// over the copy's. Arguments: messages per iteration, 1 for inserts or 0 for deletes, chip type.
#include <benchmark/benchmark.h>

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
  auto status = Qor::makePtr<Hardware::Vorn::Status>();
  status->oldestFapInSystemIs(Hardware::Vorn::fapTypeGen4_);
  const auto cmds = makeCmds(status, state.range(1) != 0);
  std::vector<U8> ring(U64{kRingSlots} * SchanAccel::kSchanCmdletBytes);
  // The bytes the copy writes: each distinct command's message, filled once.
  std::vector<U8> images(U64{kDistinctCmds} * kMessageBytes);
  for (U32 i = 0; i < kDistinctCmds; ++i) {
    cmds[i]->hverIs(SchanAccel::schanCmdHver(kChipType));
    cmds[i]->fillSchanCmdlet(images.data() + U64{i} * kMessageBytes, kChipType, 0);
  }

  using Clock = std::chrono::steady_clock;
  double fillSeconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    const auto fillStart = Clock::now();
    fillMessages(cmds.data(), ring.data(), messages, kChipType);
    benchmark::ClobberMemory();
    const auto copyStart = Clock::now();
    copyMessages(images.data(), ring.data(), messages);
    benchmark::ClobberMemory();
    const auto copyEnd = Clock::now();
    const double fill = std::chrono::duration<double>(copyStart - fillStart).count();
    fillSeconds += fill;
    copySeconds += std::chrono::duration<double>(copyEnd - copyStart).count();
    state.SetIterationTime(fill);
  }

  // The last message written is the one the fill makes.
  const U64 last = messages - 1;
  const U8* slot = ring.data() + (last % kRingSlots) * SchanAccel::kSchanCmdletBytes;
  if (std::memcmp(slot, images.data() + (last % kDistinctCmds) * kMessageBytes, kMessageBytes) != 0 ||
      !cmds[last % kDistinctCmds]->verifySchanCmdlet_py(reinterpret_cast<U64>(slot), kChipType, 0)) {
    state.SkipWithError("the ring does not hold the filled message");
    return;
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
