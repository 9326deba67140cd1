// The full "mac-address-table" report of a 786,432-entry table (a whole chip of type 5),
// written to a socket pair whose other end a second thread drains, in table rows a second
// (goal: at least 1,000,000, so that a full dump holds the loop for under a second); beside
// it, in the same run, the transport alone: the same number of bytes sent in 64 KiB pieces
// through the same kind of socket to the same kind of drainer.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "cli/CliMacTableReport.h"
#include "cli/CliSocketWriter.h"

namespace {

using namespace Hardware::VornMact;

constexpr U32 kFullChipEntries = 786432;
constexpr double kGoalRowsPerSecond = 1000000.0;

void fill(VornMacTable& table, U32 entries) {
  for (U32 i = 0; i < entries; ++i) {
    VornMacTableEntry e;
    e.key = {Ovix::EthAddr::fromU64(0x001c73000000ULL + i), 1 + i % 4094};
    const bool lag = i % 8 == 0;
    e.intfName = lag ? Ovix::IntfId("Port-Channel" + std::to_string(1 + i % 64))
                     : Ovix::IntfId("Ethernet" + std::to_string(1 + i % 48));
    e.destId = lag ? Hardware::Vorn::DestinationId(0xC000 | (1 + i % 64), 3)
                   : Hardware::Vorn::DestinationId(2 + i % 48, 2);
    e.hwEntryIsDynamic = i % 3 != 0;
    e.ageStatus = AgeStatus(i % 8);
    table.macEntryIs(e);
  }
}

// The other end of a socket pair, read until end of file by a thread of its own.
class Drainer {
 public:
  Drainer() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();
    writer_ = fds[1];
    reader_ = fds[0];
    thread_ = std::thread([this] {
      static thread_local char buf[1 << 16];
      for (ssize_t n; (n = ::read(reader_, buf, sizeof buf)) > 0;) {
        bytes_ += U64(n);
        for (ssize_t i = 0; i < n; ++i) lines_ += buf[i] == '\n';
      }
      ::close(reader_);
    });
  }
  // The writer's end, which the writer under test closes.
  int writer() const { return writer_; }
  void join() { thread_.join(); }
  U64 bytes() const { return bytes_; }
  U64 lines() const { return lines_; }

 private:
  int writer_;
  int reader_;
  std::thread thread_;
  U64 bytes_ = 0;
  U64 lines_ = 0;
};

U64 reportBytes = 0;  // the size of the last report, for the transport baseline

void BM_FullTableReport(benchmark::State& state) {
  const U32 entries = static_cast<U32>(state.range(0));
  auto table = vornMacTableFactory("cliMacTablePoller");
  auto bridging = Qor::makePtr<Bridging::Status>();
  auto vorn = Qor::makePtr<Hardware::Vorn::Status>();
  auto cli = Qor::makePtr<Hardware::Vorn::CliConfig>();
  const CliMacTableReport report(table, bridging, vorn, cli);
  for (auto _ : state) {
    state.PauseTiming();
    fill(*table, entries);
    Drainer drainer;
    state.ResumeTiming();
    CliSocketWriter out(drainer.writer());
    report.write(VornMactCliContext{1, "mac-address-table", "Fap1", U32(drainer.writer())}, cliPollAll_, out);
    out.close();
    drainer.join();
    state.PauseTiming();
    // The chip name line, seven header lines and the closing line beside the rows.
    if (out.failed() || drainer.bytes() != out.bytesSent() || drainer.lines() != entries + 8 ||
        !table->macEntry().empty()) {
      state.SkipWithError("the report did not reach the reader whole");
    }
    reportBytes = drainer.bytes();
    state.ResumeTiming();
  }
  state.counters["rows_per_s"] = benchmark::Counter(double(entries) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  state.counters["goal_rows_per_s"] = kGoalRowsPerSecond;
  state.counters["report_MB"] = double(reportBytes) / 1e6;
}
BENCHMARK(BM_FullTableReport)->Arg(kFullChipEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TransportOnly(benchmark::State& state) {
  const U32 entries = static_cast<U32>(state.range(0));
  const U64 bytes = reportBytes != 0 ? reportBytes : U64{entries} * 73;
  const std::string piece(1 << 16, 'x');
  for (auto _ : state) {
    state.PauseTiming();
    Drainer drainer;
    state.ResumeTiming();
    for (U64 sent = 0; sent < bytes;) {
      const ssize_t n = ::send(drainer.writer(), piece.data(), std::min<U64>(piece.size(), bytes - sent), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += U64(n);
    }
    ::close(drainer.writer());
    drainer.join();
    state.PauseTiming();
    if (drainer.bytes() != bytes) state.SkipWithError("bytes lost");
    state.ResumeTiming();
  }
  // Rows of the report's average size that the transport alone carries a second.
  state.counters["rows_per_s"] = benchmark::Counter(double(entries) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TransportOnly)->Arg(kFullChipEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
