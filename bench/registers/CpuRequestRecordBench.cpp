// Builds CPU request records as the insert command's checked path does (key, command,
// payload, the payload's flag bits, then dynamic bit, age status and software-programmed bit
// through a second view), 1,000,000 records per iteration, reporting records per second, and
// beside it a plain memcpy of the same record bytes in the same run ("memcpy_records_per_s",
// "build_share_of_memcpy": the build's rate over the copy's).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "platform/ovix/EthAddr.h"
#include "registers/VornMactCpuRequestRequest.h"

namespace {

constexpr std::size_t kRecords = 1'000'000;
constexpr U16 kRecordBytes = 20;

struct Input {
  Ovix::EthAddr mac;
  U16 vlan;
  U32 destination;
  bool isLag;
  bool isDynamic;
};

std::vector<Input> makeInputs() {
  std::mt19937_64 random(20240601);  // fixed seed: the same records every run
  std::vector<Input> inputs(kRecords);
  for (Input& in : inputs) {
    const U64 r = random();
    in.mac = Ovix::EthAddr::fromU64(r & 0xfeffffffffff);
    in.vlan = static_cast<U16>((r >> 48) % 4094 + 1);
    in.isLag = (r >> 60) & 1;
    in.destination = in.isLag ? (0xc000 | ((r >> 20) & 0x3ff)) : ((r >> 20) & 0xfff);
    in.isDynamic = (r >> 61) & 1;
  }
  return inputs;
}

void BM_BuildCpuRequestRecords(benchmark::State& state) {
  const Hardware::ChipType chipType = static_cast<Hardware::ChipType>(state.range(0));
  const std::vector<Input> inputs = makeInputs();
  std::vector<U8> records(kRecords * kRecordBytes);
  std::vector<U8> copies(kRecords * kRecordBytes);
  double buildSeconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    const auto buildStart = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < kRecords; ++i) {
      const Input& in = inputs[i];
      U8* record = records.data() + i * kRecordBytes;
      std::memset(record, 0, kRecordBytes);
      Hardware::VornMactCpuRequestRequest first(chipType, record, kRecordBytes, false, 0);
      first.lemReqMffIsKeyIs(1);
      first.lemReqMffMacAddrWord2Is(in.mac.word(2));
      first.lemReqMffMacAddrWord1Is(in.mac.word(1));
      first.lemReqMffMacAddrWord0Is(in.mac.word(0));
      first.lemReqMffVsiIs(in.vlan);
      first.lemReqCommandIs(1);
      first.lemReqPayloadIs(in.destination);
      if (in.isLag) first.lemReqPayloadHwLagBitsIs(3);
      first.lemReqPayloadSysportBitIs(1);
      first.lemReqSelfIs(1);
      Hardware::VornMactCpuRequestRequest second(chipType, record, kRecordBytes, false, 0);
      second.lemReqPayloadIsDynamicIs(in.isDynamic ? 1 : 0);
      second.lemReqAgePayloadAgeStatusIs(in.isDynamic ? 7 : 0);
      second.lemReqPayloadSwProgrammedBitIs(in.isDynamic ? 0 : 1);
    }
    benchmark::DoNotOptimize(records.data());
    benchmark::ClobberMemory();
    const auto copyStart = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < kRecords; ++i) {
      std::memcpy(copies.data() + i * kRecordBytes, records.data() + i * kRecordBytes, kRecordBytes);
    }
    benchmark::DoNotOptimize(copies.data());
    benchmark::ClobberMemory();
    const auto copyEnd = std::chrono::steady_clock::now();
    buildSeconds += std::chrono::duration<double>(copyStart - buildStart).count();
    copySeconds += std::chrono::duration<double>(copyEnd - copyStart).count();
  }
  // The work was done: the last record decodes to its input.
  const Input& last = inputs.back();
  Hardware::VornMactCpuRequestRequest check(chipType, records.data() + (kRecords - 1) * kRecordBytes, kRecordBytes,
                                            true, 0);
  const bool ok = check.lemReqMffVsi() == last.vlan && check.lemReqMffMacAddress() == last.mac.toU64() &&
                  (check.lemReqPayload() & 0xffff) == last.destination;
  if (!ok) state.SkipWithError("records do not decode to their inputs");
  if (copies != records) state.SkipWithError("the copy differs from the records");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
  const double total = static_cast<double>(state.iterations()) * kRecords;
  state.counters["records_per_s"] = benchmark::Counter(total / buildSeconds);
  state.counters["memcpy_records_per_s"] = benchmark::Counter(total / copySeconds);
  state.counters["build_share_of_memcpy"] = benchmark::Counter(copySeconds / buildSeconds);
}

BENCHMARK(BM_BuildCpuRequestRecords)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
