// The full "mac-address-table" report of a 786,432-entry table (a whole chip of type 5), from
// the completed poll (the decoded table) to the last byte taken by a fast reader: the command
// machine formats the report and its writer delivers it from a real-clock activity loop to a
// socket pair whose other end a second thread drains. In table rows a second; goal: at least
// 1,000,000. Beside it, in the same run, the transport alone: the same bytes sent in 64 KiB
// blocking writes through the same kind of socket to the same kind of drainer. After each
// timed pass the text that arrived is checked: every row, hand-worked sample rows, the frame.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "cli/AgentCommandSm.h"
#include "platform/qor/ActivityManager.h"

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

// Rows of the table above, worked out by hand from its rules.
const std::vector<std::string> kSampleRows = {
    "| 1   | 00:1c:73:00:00:00 |         LAG| 0x0c001 | 0 | X | X |     Po1|\n",
    "| 2   | 00:1c:73:00:00:01 | SINGLE PORT| 0x00003 | 1 | V | X |     Et2|\n",
    "| 9   | 00:1c:73:00:00:08 |         LAG| 0x0c009 | 0 | V | X |     Po9|\n",
    "| 48  | 00:1c:73:00:00:2f | SINGLE PORT| 0x00031 | 7 | V | X |    Et48|\n",
    "| 4094| 00:1c:73:00:0f:fd | SINGLE PORT| 0x0000f | 5 | V | X |    Et14|\n",
    "| 384 | 00:1c:73:0b:ff:ff | SINGLE PORT| 0x00031 | 7 | V | X |    Et48|\n",
};
const std::string kFrameStart = "Fap1\n ----";
const std::string kFrameEnd = "|\n " + std::string(69, '-') + "\n";

// The other end of a socket pair, read until end of file by a thread of its own, which keeps
// what it read.
class Drainer {
 public:
  explicit Drainer(std::size_t expect) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();
    writer_ = fds[1];
    reader_ = fds[0];
    text_.reserve(expect + 4096);
    thread_ = std::thread([this] {
      char buf[1 << 16];
      for (ssize_t n; (n = ::read(reader_, buf, sizeof buf)) > 0;) text_.append(buf, std::size_t(n));
      ::close(reader_);
    });
  }
  // The writer's end, which the writer under test closes.
  int writer() const { return writer_; }
  void join() { thread_.join(); }
  const std::string& text() const { return text_; }

 private:
  int writer_;
  int reader_;
  std::thread thread_;
  std::string text_;
};

// What is wrong with a report of entries rows, or nothing.
std::string reportFault(const std::string& text, U32 entries) {
  if (!text.starts_with(kFrameStart) || !text.ends_with(kFrameEnd)) return "the frame is wrong";
  U64 rows = 0, lines = 0;
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) {
    ++lines;
    const bool rowStart = text.compare(at + 1, 2, "| ") == 0 && at + 3 < text.size() && std::isdigit(text[at + 3]);
    if (rowStart && at + 72 < text.size() && text[at + 72] == '\n') ++rows;
  }
  // Seven header lines and the closing line beside the rows, which start with the FID.
  if (lines != entries + 8) return "lines: " + std::to_string(lines);
  if (rows != entries) return "rows: " + std::to_string(rows);
  for (const std::string& row : kSampleRows) {
    if (text.find(row) == std::string::npos) return "missing row " + row;
  }
  return {};
}

// The command machine over its inputs, with nothing on its ring: only the report and its
// delivery run.
struct ReportWorld {
  ReportWorld() {
    helper = Qor::makePtr<VornMacAddrPollHelper>(VornMactInfo{}, ringConfig, ringStatus, vornStatus, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, mactPollerStatusFactory());
    sm = AgentCommandSm::AgentCommandSmIs(dir, requestStatus, cliResponse, ringConfig, ringStatus, vornStatus,
                                          bridging, helper, cliConfig);
  }
  Qor::ActivityManager loop{Qor::Clock::Mode::real};
  Qor::ActivityManagerScope scope{loop};
  Qor::Ptr<Qor::Dir> dir = Qor::makePtr<Qor::Dir>("VornMact");
  Qor::Ptr<Agent::AgentCommandRequestStatus> requestStatus = Qor::makePtr<Agent::AgentCommandRequestStatus>("VornMact");
  Qor::Ptr<VornMactCliResponse> cliResponse = Qor::makePtr<VornMactCliResponse>();
  Qor::Ptr<SchanAccel::CmdRingConfig> ringConfig = SchanAccel::cmdRingConfigFactory("cliRingConfig");
  Qor::Ptr<SchanAccel::CmdRingStatus> ringStatus = SchanAccel::cmdRingStatusFactory("cliRingStatus");
  Qor::Ptr<Hardware::Vorn::Status> vornStatus = Qor::makePtr<Hardware::Vorn::Status>();
  Qor::Ptr<Bridging::Status> bridging = Qor::makePtr<Bridging::Status>();
  Qor::Ptr<Hardware::Vorn::CliConfig> cliConfig = Qor::makePtr<Hardware::Vorn::CliConfig>();
  Qor::Ptr<VornMacAddrPollHelper> helper;
  Qor::Ptr<AgentCommandSm> sm;
};

std::string lastReport;  // the last report, for the transport baseline

void BM_FullTableReport(benchmark::State& state) {
  const U32 entries = static_cast<U32>(state.range(0));
  ReportWorld w;
  for (auto _ : state) {
    state.PauseTiming();
    fill(*w.sm->macTablePoller(), entries);
    Drainer drainer(std::size_t(entries) * 74);
    state.ResumeTiming();
    w.sm->doShowMact(VornMactCliContext{1, "mac-address-table", "Fap1", U32(drainer.writer())});
    while (w.sm->reportsDelivering() != 0) w.loop.runFor(0.001);
    drainer.join();
    state.PauseTiming();
    std::string fault = reportFault(drainer.text(), entries);
    if (fault.empty() && !w.sm->macTablePoller()->macEntry().empty()) fault = "the table was not emptied";
    if (!fault.empty()) {
      state.SkipWithError(("the report did not reach the reader whole: " + fault).c_str());
      break;
    }
    lastReport = drainer.text();
    state.ResumeTiming();
  }
  state.counters["rows_per_s"] = benchmark::Counter(double(entries) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  state.counters["goal_rows_per_s"] = kGoalRowsPerSecond;
  state.counters["report_MB"] = double(lastReport.size()) / 1e6;
}
BENCHMARK(BM_FullTableReport)->Arg(kFullChipEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TransportOnly(benchmark::State& state) {
  const U32 entries = static_cast<U32>(state.range(0));
  if (lastReport.empty()) {
    state.SkipWithError("run with the full report first: it gives the bytes to send");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    Drainer drainer(lastReport.size());
    state.ResumeTiming();
    for (std::size_t sent = 0; sent < lastReport.size();) {
      const ssize_t n = ::send(drainer.writer(), lastReport.data() + sent,
                               std::min<std::size_t>(1 << 16, lastReport.size() - sent), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += std::size_t(n);
    }
    ::close(drainer.writer());
    drainer.join();
    state.PauseTiming();
    if (drainer.text() != lastReport) {
      state.SkipWithError("bytes lost");
      break;
    }
    state.ResumeTiming();
  }
  // Rows of the report's size that the transport alone carries a second.
  state.counters["rows_per_s"] = benchmark::Counter(double(entries) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TransportOnly)->Arg(kFullChipEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
