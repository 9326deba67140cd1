// Plays the agent framework on the simulated platform: builds the state the agent's mounts
// expect (a chip status with two chips and a valid port map, the redundancy state active, a
// coprocessor serving both chips, an empty bridging configuration unless static entries are
// given, the MAC table polled every second), loads the agent by its type name from
// libVornMactAgent.so, runs the activity loop on the real clock and prints the agent's trace.
// MACs given to --learn are learned by the first chip's data plane after the run, and the
// loop runs two seconds more so that a poll brings them to the agent. At the end it prints
// each chip's MAC table, the static entries that a chip does not hold as that static entry
// with the reasons the agent traced, the hosts of the bridging status, and where the RingLog
// trace file is. Every option is checked before the agent starts; output goes out line by line.
//
//   VornMactRunner [--seconds S] [--trace FACILITY=LEVEL]... [--static-mac VLAN,MAC,INTF]...
//                  [--learn VLAN,MAC,INTF]... [--library PATH] [--show TEXT]... [--help]
//
// --seconds 0 runs the loop until nothing is due and exits. --trace sets the highest level
// traced for a facility of the list --help prints ("*" for all; -1 silences); VornMactAgent is
// traced to level 5 unless told otherwise. --show writes TEXT as a diagnostic request once the run is over (the agent
// has started) and prints the agent's answer.
#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/agent/AgentCommandRequest.h"
#include "platform/agent/AgentHost.h"
#include "platform/lodex/EntityManager.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/Trace.h"
#include "platform/qor/TypeRegistry.h"
#include "platform/ringlog/RingLog.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/sim/SimCoprocessor.h"
#include "platform/sim/SimLearning.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/BridgingStatus.h"
#include "platform/state/HardwareVorn.h"
#include "platform/state/RedundancyStatus.h"
#include "platform/state/Zup.h"
#include "platform/vorn/Status.h"
#include "tools/RunnerAnswer.h"
#include "tools/RunnerSkipReasons.h"
#include "tools/RunnerSwitch.h"

namespace {

using Runner::kFrontPanelPorts;
using Runner::StaticMac;

constexpr const char* kAgentType = "Hardware::VornMact::VornMactAgent";
constexpr const char* kAgentName = "VornMactAgent";
constexpr const char* kCellPath = "cell/1";
constexpr U16 kCellId = 1;
// Both chips are of revision major 3 (chip type 5).
constexpr Hardware::Vorn::FapRevMajor kChipMajor = 3;
constexpr Hardware::ChipType kChipType = 5;
// Chip ids; the chip status reads a missing chip as id 0, so ids start at 1.
constexpr std::array<U8, 2> kChips{1, 2};

struct Options {
  double seconds = 3.0;
  std::vector<std::pair<std::string, int>> traces;
  std::vector<StaticMac> staticMacs;
  std::vector<StaticMac> learns;
  std::string library = VORN_AGENT_LIBRARY;
  std::vector<std::string> shows;
};

// A run of a day at most: a longer one is taken for a mistake.
constexpr double kMaxSeconds = 86400;
// How long --show waits for the end of an answer.
constexpr std::chrono::seconds kShowTimeout{10};

constexpr const char* kUsage =
    "usage: VornMactRunner [--seconds S] [--trace FACILITY=LEVEL]... [--static-mac VLAN,MAC,INTF]... "
    "[--learn VLAN,MAC,INTF]... [--library PATH] [--show TEXT]... [--help]\n";

struct Facility {
  const char* name;
  const char* what;
};
// The trace facilities of the agent and of the platform it runs on.
constexpr std::array<Facility, 19> kFacilities{{
    {"VornMactAgent", "agent start-up, mounts, DMA memory, coprocessor downloads and re-downloads"},
    {"VornMactShadow", "the shadow table and its synchronisation; why a static entry is not taken"},
    {"VornMactParityHandlerSm", "MAC table parity recovery"},
    {"VornMacAddrSm", "MAC address programming and the command-ring writers"},
    {"VornCommonSm", "interface and LAG helpers"},
    {"VornMact", "whole-table traversal batches"},
    {"VornMactSchanTypes", "S-channel command encoding"},
    {"VornMactMetaInfo", "register layouts"},
    {"VornMacPollerHandle", "polling, aging and flushing"},
    {"VornMactVxlan", "the VXLAN helper"},
    {"VornMactCommands", "diagnostic commands"},
    {"Qor", "the activity loop: exceptions that escaped a handler"},
    {"SchanAccel", "command rings and the download machinery"},
    {"Sim", "the simulated chips"},
    {"AgentHost", "loading the agent library"},
    {"Lodex", "the state database and its mounts"},
    {"VornInterrupts", "chip interrupts"},
    {"AgentCommandRequestDirSm", "the directory of diagnostic requests"},
    {"IxoVxlan", "the framework's VXLAN tables"},
}};

[[noreturn]] void usage(const std::string& why) {
  std::cerr << "VornMactRunner: " << why << "\n" << kUsage;
  std::exit(2);
}

[[noreturn]] void help() {
  std::cout << kUsage << "\n"
            << "Runs the MAC table agent on a simulated switch and prints its trace, then each chip's MAC table,\n"
            << "the static entries that a chip does not hold as that static entry and why, the hosts of the\n"
            << "bridging status, and where the RingLog trace file is.\n\n"
            << "options:\n"
            << "  --seconds S              run the loop for S seconds of real time, 0 to " << kMaxSeconds
            << " (default 3; 0: until\n"
            << "                           nothing is due)\n"
            << "  --trace FACILITY=LEVEL   trace levels 0 to LEVEL (-1 to 9; -1 silences) of a facility listed below\n"
            << "                           (names as written) or of all (\"*\"); VornMactAgent is traced to level 5\n"
            << "                           unless told otherwise\n"
            << "  --static-mac VLAN,MAC,INTF  a static MAC entry of the bridging configuration, e.g.\n"
            << "                           10,00:00:00:00:00:01,Ethernet1 (VLAN 1 to 4094; each VLAN and MAC once)\n"
            << "  --learn VLAN,MAC,INTF    after the run, chip 1 learns the MAC from a frame on INTF (Ethernet1 to\n"
            << "                           Ethernet" << kFrontPanelPorts << "); the loop runs 2 seconds more for the poll\n"
            << "  --library PATH           the agent library (default " << VORN_AGENT_LIBRARY << ")\n"
            << "  --show TEXT              after the run, a diagnostic request, e.g. \"mac-address-table switch:Fap1\",\n"
            << "                           and the agent's answer (" << kShowTimeout.count() << " seconds at most)\n"
            << "  --help                   this text\n\n"
            << "the simulated switch:\n"
            << "  chips Fap1 and Fap2 (chip ids 1 and 2, chip type " << unsigned{kChipType}
            << "), served by coprocessor vornaccel0\n"
            << "  interfaces Ethernet1 to Ethernet" << kFrontPanelPorts
            << " (system ports " << Runner::systemPortOf(1) << " to " << Runner::systemPortOf(kFrontPanelPorts)
            << "); Cpu and Router (the receive FEC 0x" << std::hex << Runner::kReceiveFec << std::dec << ")\n\n"
            << "trace facilities:\n";
  for (const Facility& f : kFacilities) std::cout << "  " << f.name << std::string(26 - std::strlen(f.name), ' ') << f.what << "\n";
  std::cout << "\nenvironment: RINGLOG_DISABLE set writes no RingLog file; RINGLOGDIR names its directory.\n";
  std::exit(0);
}

// Six pairs of hex digits joined by colons, nothing else.
std::optional<Ovix::EthAddr> parseMac(const std::string& text) {
  if (text.size() != 17) return std::nullopt;
  std::array<U8, 6> b{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i % 3 == 2) {
      if (text[i] != ':') return std::nullopt;
      continue;
    }
    const char c = text[i];
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
    if (digit < 0) return std::nullopt;
    b[i / 3] = static_cast<U8>(b[i / 3] * 16 + digit);
  }
  return Ovix::EthAddr(b[0], b[1], b[2], b[3], b[4], b[5]);
}

bool isFacility(const std::string& name) {
  return name == "*" || std::any_of(kFacilities.begin(), kFacilities.end(), [&](const Facility& f) { return name == f.name; });
}

StaticMac parseStaticMac(const std::string& text, const std::string& option) {
  std::istringstream s(text);
  std::string vlan, mac, intf;
  if (!std::getline(s, vlan, ',') || !std::getline(s, mac, ',') || !std::getline(s, intf) || intf.empty()) {
    usage(option + " wants VLAN,MAC,INTF: " + text);
  }
  const bool digits = !vlan.empty() && vlan.size() <= 4 &&
                      std::all_of(vlan.begin(), vlan.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  const long v = digits ? std::stol(vlan) : 0;
  if (v < 1 || v > 4094) usage(option + " VLAN must be 1 to 4094: " + vlan);
  const auto address = parseMac(mac);
  if (!address) usage(option + " MAC must be xx:xx:xx:xx:xx:xx: " + mac);
  return {static_cast<U16>(v), *address, intf};
}

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      help();
    } else if (arg == "--seconds") {
      const std::string v = value();
      char* end = nullptr;
      o.seconds = std::strtod(v.c_str(), &end);
      if (end == v.c_str() || *end != '\0' || !std::isfinite(o.seconds) || o.seconds < 0.0 || o.seconds > kMaxSeconds) {
        std::ostringstream why;
        why << "--seconds wants a number of seconds from 0 to " << kMaxSeconds << ": " << v;
        usage(why.str());
      }
    } else if (arg == "--trace") {
      const std::string v = value();
      const std::size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) usage("--trace wants FACILITY=LEVEL: " + v);
      const std::string facility = v.substr(0, eq);
      if (!isFacility(facility)) usage("--trace: no trace facility " + facility + " (--help lists them): " + v);
      const char* levelText = v.c_str() + eq + 1;
      char* end = nullptr;
      const long level = std::strtol(levelText, &end, 10);
      if (end == levelText || *end != '\0' || level < -1 || level > 9) usage("--trace LEVEL must be -1 to 9: " + v);
      o.traces.emplace_back(facility, static_cast<int>(level));
    } else if (arg == "--static-mac") {
      const std::string v = value();
      const StaticMac m = parseStaticMac(v, "--static-mac");
      // The bridging configuration holds one entry per VLAN and MAC: a second would replace the first.
      for (const StaticMac& given : o.staticMacs) {
        if (given.vlan == m.vlan && given.mac == m.mac) usage("--static-mac gives VLAN and MAC twice: " + v);
      }
      o.staticMacs.push_back(m);
    } else if (arg == "--learn") {
      const std::string v = value();
      const StaticMac m = parseStaticMac(v, "--learn");
      if (!Runner::frontPanelPort(m.intf)) {
        usage("--learn INTF must be Ethernet1 to Ethernet" + std::to_string(kFrontPanelPorts) + ": " + m.intf);
      }
      o.learns.push_back(m);
    } else if (arg == "--library") {
      o.library = value();
    } else if (arg == "--show") {
      o.shows.push_back(value());
    } else {
      usage("unknown option " + arg);
    }
  }
  return o;
}

// The chip status: two chips, a valid port map, front-panel ports with system ports, and the
// first chip, on slot "Linecard1", as the MAC table updater.
Qor::Ptr<Hardware::Vorn::Status> chipStatus() {
  auto status = Qor::makePtr<Hardware::Vorn::Status>("vorn");
  for (U8 fap : kChips) {
    const std::string name = "Fap" + std::to_string(fap);
    status->fapIdIs(name, fap);
    status->fapRevMajorIs(name, kChipMajor);
  }
  for (U16 port = 1; port <= kFrontPanelPorts; ++port) {
    status->systemPhyPortIdIs(Ovix::IntfId("Ethernet" + std::to_string(port)), Runner::systemPortOf(port));
  }
  status->slotInfoIs("Linecard1", kChips[0]);
  status->macTableUpdaterIs("Linecard1");
  status->portMapValidIs(true);
  status->portMapVersionNumberIs(1);
  return status;
}

void buildWorld(Lodex::EntityManager& em, const Options& o, const Sim::SimCoprocessor& coprocessor) {
  em.entityIs("hardware/vorn/system/status/vorn", chipStatus());

  auto config = Qor::makePtr<Bridging::Config>("config");
  for (const StaticMac& m : o.staticMacs) {
    config->fdbConfigIs(m.vlan)->configuredHostIs(Bridging::ConfiguredHost{m.mac, Ovix::IntfId(m.intf)});
  }
  em.entityIs("bridging/config", config);

  auto cli = Qor::makePtr<Hardware::Vorn::CliConfig>("cli");
  cli->hwMacTablePollingIntervalIs(1.0);
  em.entityIs("hardware/vorn/system/config/cli", cli);

  auto coprocessors = Qor::makePtr<SchanAccel::CoprocessorStatus>("vornaccel");
  coprocessors->coprocessorIs("vornaccel0", SchanAccel::Coprocessor(coprocessor.fapmask()));
  em.entityIs(std::string(kCellPath) + "/hardware/schanAccel/coprocessor/vornaccel", coprocessors);

  auto zup = Qor::makePtr<Zup::ZupStatus>("status");
  zup->startupModeIs(Zup::StartupMode::normal);
  em.entityIs("zup/hardware/status", zup);
}

// The highest level printed for a facility: the last --trace naming it or "*", else 5 for
// VornMactAgent and nothing for the others.
int printLevel(const Options& o, const std::string& facility) {
  int level = facility == "VornMactAgent" ? 5 : -1;
  for (const auto& [name, l] : o.traces) {
    if (name == facility || name == "*") level = l;
  }
  return level;
}

void printMacTables(const Sim::SimCoprocessor& coprocessor) {
  for (U8 fap : kChips) {
    const Sim::SimChip& chip = coprocessor.chip(fap);
    std::cout << "runner: chip " << unsigned{fap} << " MAC table, " << chip.entryCount() << " entries\n";
    for (const Sim::SimMacEntry& e : chip.entries()) {
      std::cout << "runner:   mac " << e.mac() << " vlan " << e.vsi() << " dest " << Runner::destinationText(e)
                << " type " << Runner::entryTypeText(e) << "\n";
    }
  }
}

// The hosts the agent published in the bridging status, by VLAN.
void printBridgingStatus(const Lodex::EntityManager& em) {
  const Qor::Ptr<Bridging::Status> status = em.getEntity<Bridging::Status>("bridging/status");
  if (!status) return;
  U32 hosts = 0;
  status->fdbStatus().forEach([&](const Bridging::Fid& fid, const Qor::Ptr<Bridging::FdbStatus>& fdb) {
    fdb->learnedHost().forEach([&](const Ovix::EthAddr& mac, const Bridging::LearnedHost& h) {
      std::cout << "runner: bridging status vlan " << fid << " mac " << mac << " intf " << h.intf << " type "
                << h.entryType << "\n";
      ++hosts;
    });
  });
  std::cout << "runner: bridging status hosts " << hosts << "\n";
}

// A static entry that a chip does not hold as that static entry (its key, its destination and a
// static type), with what the chip holds instead and the lines the agent traced about it.
void printSkippedStatics(const Options& o, const Sim::SimCoprocessor& coprocessor, const Runner::SkipReasons& reasons) {
  U32 skipped = 0;
  for (const StaticMac& m : o.staticMacs) {
    std::vector<std::pair<U8, std::optional<Sim::SimMacEntry>>> misses;
    for (U8 fap : kChips) {
      const std::optional<Sim::SimMacEntry> held = coprocessor.chip(fap).entry(m.mac, m.vlan);
      if (!held || !Runner::holdsAsStatic(*held, m)) misses.emplace_back(fap, held);
    }
    if (misses.empty()) continue;
    ++skipped;
    std::cout << "runner: static entry vlan " << m.vlan << " mac " << m.mac << " intf " << m.intf << " skipped on chip";
    for (const auto& miss : misses) std::cout << " " << unsigned{miss.first};
    std::cout << "\n";
    for (const auto& [fap, held] : misses) {
      std::cout << "runner:   chip " << unsigned{fap};
      if (held) {
        std::cout << " holds it with dest " << Runner::destinationText(*held) << " type " << Runner::entryTypeText(*held) << "\n";
      } else {
        std::cout << " does not hold it\n";
      }
    }
    const std::vector<std::string> why = reasons.about(m, Runner::systemPortOf(m.intf));
    for (const std::string& line : why) std::cout << "runner:   why: " << line << "\n";
    if (m.mac.isMulticast()) {
      // The chip helper leaves static multicast and broadcast MACs to the multicast agent.
      std::cout << "runner:   why: a multicast or broadcast MAC, which this agent does not program\n";
    } else if (why.empty()) {
      std::cout << "runner:   why: the agent traced no reason\n";
    }
  }
  std::cout << "runner: static entries given " << o.staticMacs.size() << ", skipped " << skipped << "\n";
}

void printRingLogFile() {
  if (RingLog::isOpen()) {
    std::cout << "runner: RingLog trace file " << RingLog::path() << "\n";
  } else if (std::getenv("RINGLOG_DISABLE") != nullptr) {
    std::cout << "runner: RingLog trace file none (RINGLOG_DISABLE is set)\n";
  } else {
    std::cout << "runner: RingLog trace file none (it could not be opened)\n";
  }
}

// Writes text as a client's diagnostic request into the agent's command-request directory and
// prints the answer the agent writes to the request's connection, or that none came in time.
void showCommand(Qor::ActivityManager& loop, const Lodex::EntityManager& em, const std::string& text, int n) {
  const Qor::Ptr<Qor::Dir> dir = em.getDir(Agent::commandRequestDirPath(kCellPath, "VornMact"));
  if (!dir) {
    std::cout << "runner: --show " << text << ": the agent has no command-request directory\n";
    return;
  }
  const std::string name = "runner" + std::to_string(n);
  auto request = Qor::makePtr<Agent::AgentCommandRequest>(name, "VornMact::", text);
  dir->entityIs(name, request);
  if (request->clientSocket() < 0) {
    std::cout << "runner: --show " << text << ": the agent took no request\n";
    dir->entityDel(name);
    return;
  }
  const Runner::Answer answer = Runner::readAnswer(request->clientSocket(), [&loop] { loop.runFor(0.05); }, kShowTimeout);
  const bool timedOut = answer.end == Runner::Answer::End::timedOut;
  std::cout << "runner: --show " << text
            << (timedOut ? " (no end of answer within " + std::to_string(kShowTimeout.count()) + " seconds; the runner hung up)" : "")
            << "\n"
            << answer.text;
  if (!answer.text.empty() && answer.text.back() != '\n') std::cout << "\n";
  if (answer.text.empty()) {
    std::cout << (timedOut ? "runner:   the agent wrote no text\n" : "runner:   the agent closed the connection without text\n");
  }
  dir->entityDel(name);
}

}  // namespace

int main(int argc, char** argv) {
  // Line by line also into a pipe or a file, so that a watcher sees the run as it goes and an
  // interrupted run keeps what it printed.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const Options options = parseOptions(argc, argv);

  Qor::ActivityManager loop(Qor::Clock::Mode::real);
  Qor::ActivityManagerScope loopScope(loop);

  Qor::traceLevelIs("VornMactAgent", 5);
  for (const auto& [facility, level] : options.traces) Qor::traceLevelIs(facility, level);
  // The facilities that explain skipped entries trace the levels that say why too; only what
  // was asked for is printed.
  Runner::SkipReasons::enableSources();
  Runner::SkipReasons skipReasons;
  Qor::traceSinkIs([&](const Qor::TraceLine& line) {
    if (line.level <= printLevel(options, line.facility)) {
      std::cout << line.facility << "[" << line.level << "] " << line.text << "\n";
    }
    skipReasons.take(line);
  });

  Sim::SimCoprocessor coprocessor;
  for (U8 fap : kChips) coprocessor.chipIs(SchanAccel::FapId(fap), kChipType);

  auto em = Qor::makePtr<Lodex::EntityManager>();
  buildWorld(*em, options, coprocessor);
  auto redundancy = Qor::makePtr<Redundancy::RedundancyStatus>();
  redundancy->protocolIs(Redundancy::RedundancyProtocol::sso);
  redundancy->modeIs(Redundancy::RedundancyMode::active);

  AgentBase::AgentHost host(em, redundancy, kCellId, kCellPath);
  if (const std::string err = AgentBase::AgentHost::loadLibrary(options.library); !err.empty()) {
    std::cerr << "VornMactRunner: cannot load " << options.library << ": " << err << "\n";
    return 1;
  }
  Qor::Ptr<AgentBase::CAgent> agent = host.agentIs(kAgentType, kAgentName, kAgentName);
  if (!agent) {
    std::cerr << "VornMactRunner: " << options.library << " has no agent type " << kAgentType << "\n";
    return 1;
  }

  if (options.seconds == 0.0) {
    loop.runUntilIdle();
  } else {
    loop.runFor(options.seconds);
  }

  if (!options.learns.empty()) {
    for (const StaticMac& m : options.learns) {
      Sim::SimChip& chip = coprocessor.chip(kChips[0]);
      const std::optional<Sim::SimMacEntry> held = chip.entry(m.mac, m.vlan);
      if (!Sim::dataPlaneLearn(chip, m.mac, m.vlan, *Runner::systemPortOf(m.intf))) {
        // A chip drops a learn over a static entry of the key, or when its table is full.
        std::cout << "runner: chip " << unsigned{kChips[0]}
                  << (held && !held->dynamic() ? " holds a static entry of the key; " : " is full; ") << m.mac
                  << " not learned\n";
      }
    }
    loop.runFor(2.0);
  }

  std::cout << "runner: agent " << agent->name() << " agentSm=" << agent->attributeString("agentSm")
            << " lagMounter=" << agent->attributeString("lagMounter")
            << " bfdAllPeerStatus=" << agent->attributeString("bfdAllPeerStatus") << "\n";
  // A type the library registers only from an object file nothing else refers to.
  std::cout << "runner: type Hardware::VornMact::VornMacRoutingStatusHelper "
            << (Qor::hasTypeFactory("Hardware::VornMact::VornMacRoutingStatusHelper") ? "registered" : "not registered")
            << "\n";
  std::cout << "runner: chip messages executed " << coprocessor.messagesExecuted() << "\n";
  printMacTables(coprocessor);
  for (std::size_t i = 0; i < options.shows.size(); ++i) showCommand(loop, *em, options.shows[i], int(i + 1));
  printSkippedStatics(options, coprocessor, skipReasons);
  printBridgingStatus(*em);
  printRingLogFile();
  std::cout.flush();
  return 0;
}
