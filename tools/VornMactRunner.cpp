// Plays the agent framework on the simulated platform: builds the state the agent's mounts
// expect (a chip status with two chips and a valid port map, the redundancy state active, a
// coprocessor serving both chips, an empty bridging configuration unless static entries are
// given, the MAC table polled every second), loads the agent by its type name from
// libVornMactAgent.so, runs the activity loop on the real clock and prints the agent's trace.
// MACs given to --learn are learned by the first chip's data plane after the run, and the
// loop runs two seconds more so that a poll brings them to the agent. At the end it prints
// each chip's MAC table, the static entries that did not reach a chip with the reasons the
// agent traced, the hosts of the bridging status, and where the RingLog trace file is.
//
//   VornMactRunner [--seconds S] [--trace FACILITY=LEVEL]... [--static-mac VLAN,MAC,INTF]...
//                  [--learn VLAN,MAC,INTF]... [--library PATH] [--show TEXT]... [--help]
//
// --seconds 0 runs the loop until nothing is due and exits. --trace sets the highest level
// traced for a facility ("*" for all; -1 silences); VornMactAgent is traced to level 5 unless
// told otherwise. --show writes TEXT as a diagnostic request once the run is over (the agent
// has started) and prints the agent's answer.
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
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
#include "registers/VornMactCpuRequestRequest.h"

namespace {

constexpr const char* kAgentType = "Hardware::VornMact::VornMactAgent";
constexpr const char* kAgentName = "VornMactAgent";
constexpr const char* kCellPath = "cell/1";
constexpr U16 kCellId = 1;
// Both chips are of revision major 3 (chip type 5).
constexpr Hardware::Vorn::FapRevMajor kChipMajor = 3;
constexpr Hardware::ChipType kChipType = 5;
constexpr U16 kFrontPanelPorts = 8;
// Chip ids; the chip status reads a missing chip as id 0, so ids start at 1.
constexpr std::array<U8, 2> kChips{1, 2};

struct StaticMac {
  U16 vlan;
  Ovix::EthAddr mac;
  std::string intf;
};

struct Options {
  double seconds = 3.0;
  std::vector<std::pair<std::string, int>> traces;
  std::vector<StaticMac> staticMacs;
  std::vector<StaticMac> learns;
  std::string library = VORN_AGENT_LIBRARY;
  std::vector<std::string> shows;
};

constexpr const char* kUsage =
    "usage: VornMactRunner [--seconds S] [--trace FACILITY=LEVEL]... [--static-mac VLAN,MAC,INTF]... "
    "[--learn VLAN,MAC,INTF]... [--library PATH] [--show TEXT]... [--help]\n";

struct Facility {
  const char* name;
  const char* what;
};
// The trace facilities of the agent and of the platform it runs on.
constexpr std::array<Facility, 17> kFacilities{{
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
}};
// Facilities whose level 0 to 2 lines say why an entry did not reach the hardware; the
// runner keeps them to explain skipped static entries.
constexpr std::array<const char*, 3> kSkipReasonFacilities{"VornMactShadow", "VornMacAddrSm", "VornCommonSm"};
constexpr int kSkipReasonLevel = 2;

[[noreturn]] void usage(const std::string& why) {
  std::cerr << "VornMactRunner: " << why << "\n" << kUsage;
  std::exit(2);
}

[[noreturn]] void help() {
  std::cout << kUsage << "\n"
            << "Runs the MAC table agent on a simulated switch and prints its trace, then each chip's MAC table,\n"
            << "the static entries that did not reach a chip and why, and where the RingLog trace file is.\n\n"
            << "options:\n"
            << "  --seconds S              run the loop for S seconds of real time (default 3; 0: until nothing is due)\n"
            << "  --trace FACILITY=LEVEL   trace levels 0 to LEVEL of a facility (\"*\" for all, -1 silences);\n"
            << "                           VornMactAgent is traced to level 5 unless told otherwise\n"
            << "  --static-mac VLAN,MAC,INTF  a static MAC entry of the bridging configuration, e.g.\n"
            << "                           10,00:00:00:00:00:01,Ethernet1 (VLAN 1 to 4094)\n"
            << "  --learn VLAN,MAC,INTF    after the run, chip 1 learns the MAC from a frame on INTF (Ethernet2 to\n"
            << "                           Ethernet" << kFrontPanelPorts << "); the loop runs 2 seconds more for the poll\n"
            << "  --library PATH           the agent library (default " << VORN_AGENT_LIBRARY << ")\n"
            << "  --show TEXT              after the run, a diagnostic request, e.g. \"mac-address-table switch:Fap1\",\n"
            << "                           and the agent's answer\n"
            << "  --help                   this text\n\n"
            << "the simulated switch:\n"
            << "  chips Fap1 and Fap2 (chip ids 1 and 2, chip type " << unsigned{kChipType}
            << "), served by coprocessor vornaccel0\n"
            << "  interfaces Ethernet1 to Ethernet" << kFrontPanelPorts
            << " (system ports 1 to " << kFrontPanelPorts << "); Cpu and Router (the receive FEC)\n\n"
            << "trace facilities:\n";
  for (const Facility& f : kFacilities) std::cout << "  " << f.name << std::string(26 - std::strlen(f.name), ' ') << f.what << "\n";
  std::cout << "\nenvironment: RINGLOG_DISABLE set writes no RingLog file; RINGLOGDIR names its directory.\n";
  std::exit(0);
}

std::optional<Ovix::EthAddr> parseMac(const std::string& text) {
  unsigned b[6];
  char tail;
  if (std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &tail) != 6) {
    return std::nullopt;
  }
  for (unsigned v : b) {
    if (v > 0xFF) return std::nullopt;
  }
  return Ovix::EthAddr(U8(b[0]), U8(b[1]), U8(b[2]), U8(b[3]), U8(b[4]), U8(b[5]));
}

StaticMac parseStaticMac(const std::string& text, const std::string& option) {
  std::istringstream s(text);
  std::string vlan, mac, intf;
  if (!std::getline(s, vlan, ',') || !std::getline(s, mac, ',') || !std::getline(s, intf) || intf.empty()) {
    usage(option + " wants VLAN,MAC,INTF: " + text);
  }
  char* end = nullptr;
  const long v = std::strtol(vlan.c_str(), &end, 10);
  if (end == vlan.c_str() || *end != '\0' || v < 1 || v > 4094) usage(option + " VLAN must be 1 to 4094: " + vlan);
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
      if (end == v.c_str() || *end != '\0' || !(o.seconds >= 0.0)) usage("--seconds wants a number >= 0: " + v);
    } else if (arg == "--trace") {
      const std::string v = value();
      const std::size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) usage("--trace wants FACILITY=LEVEL: " + v);
      char* end = nullptr;
      const long level = std::strtol(v.c_str() + eq + 1, &end, 10);
      if (*end != '\0' || level < -1 || level > 9) usage("--trace LEVEL must be -1 to 9: " + v);
      o.traces.emplace_back(v.substr(0, eq), static_cast<int>(level));
    } else if (arg == "--static-mac") {
      o.staticMacs.push_back(parseStaticMac(value(), "--static-mac"));
    } else if (arg == "--learn") {
      o.learns.push_back(parseStaticMac(value(), "--learn"));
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
    status->systemPhyPortIdIs(Ovix::IntfId("Ethernet" + std::to_string(port)), port);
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

// What the chip holds as the destination, read through the record layout of its chip type:
// the payload's value bits lie below its flag bits.
std::string destinationText(const Sim::SimMacEntry& e) {
  Sim::SimMacEntry::Record record = e.record();
  const Hardware::VornMactCpuRequestRequest view(e.chipType(), record.data(), Sim::SimMacEntry::kRecordBytes, true, 0);
  const auto valueBelow = [&](U32 flagOffset) {
    return e.payload() & ((U64{1} << (flagOffset - view.lemReqPayloadOffset())) - 1);
  };
  std::ostringstream s;
  if (e.saDrop()) {
    s << "drop";
  } else if (e.fec()) {
    s << "FEC 0x" << std::hex << valueBelow(view.lemReqPayloadFecBitOffset());
  } else if (e.sysport() && e.hwLagBits() == 3) {
    s << "LAG 0x" << std::hex << valueBelow(view.lemReqPayloadHwLagBitsOffset());
  } else if (e.sysport()) {
    const U64 port = valueBelow(view.lemReqPayloadHwLagBitsOffset());
    s << "system port " << port;
    if (port >= 1 && port <= kFrontPanelPorts) s << " (Ethernet" << port << ")";
  } else {
    s << "payload 0x" << std::hex << e.payload();
  }
  return s.str();
}

std::string entryTypeText(const Sim::SimMacEntry& e) {
  return std::string(e.dynamic() ? "dynamic" : "static") + (e.swProgrammed() ? ", software programmed" : ", learned");
}

void printMacTables(const Sim::SimCoprocessor& coprocessor) {
  for (U8 fap : kChips) {
    const Sim::SimChip& chip = coprocessor.chip(fap);
    std::cout << "runner: chip " << unsigned{fap} << " MAC table, " << chip.entryCount() << " entries\n";
    for (const Sim::SimMacEntry& e : chip.entries()) {
      std::cout << "runner:   mac " << e.mac() << " vlan " << e.vsi() << " dest " << destinationText(e) << " type "
                << entryTypeText(e) << "\n";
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

// A static entry that is missing from a chip, with the lines the agent traced about its MAC or
// its interface.
void printSkippedStatics(const Options& o, const Sim::SimCoprocessor& coprocessor,
                         const std::vector<std::string>& reasons) {
  U32 skipped = 0;
  for (const StaticMac& m : o.staticMacs) {
    std::vector<U8> missingOn;
    for (U8 fap : kChips) {
      if (!coprocessor.chip(fap).entry(m.mac, m.vlan)) missingOn.push_back(fap);
    }
    if (missingOn.empty()) continue;
    ++skipped;
    std::cout << "runner: static entry vlan " << m.vlan << " mac " << m.mac << " intf " << m.intf
              << " skipped: not in the MAC table of chip";
    for (U8 fap : missingOn) std::cout << " " << unsigned{fap};
    std::cout << "\n";
    std::ostringstream mac;
    mac << m.mac;
    bool traced = false;
    for (const std::string& line : reasons) {
      const bool namesIntf = line.size() >= m.intf.size() && line.compare(line.size() - m.intf.size(), m.intf.size(), m.intf) == 0;
      if (line.find(mac.str()) == std::string::npos && !namesIntf) continue;
      std::cout << "runner:   why: " << line << "\n";
      traced = true;
    }
    if (!traced) std::cout << "runner:   why: the agent traced no reason\n";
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
// prints the answer the agent writes to the request's connection. A second thread reads the
// answer while the loop runs, since the agent writes it from the loop; after 10 seconds
// without the end of the answer the runner hangs up.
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
  std::string answer;
  std::atomic<bool> ended{false};
  std::thread reader([&answer, &ended, fd = request->clientSocket()] {
    char buf[65536];
    for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;) answer.append(buf, std::size_t(got));
    ended = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ended && std::chrono::steady_clock::now() < deadline) loop.runFor(0.05);
  if (!ended) ::shutdown(request->clientSocket(), SHUT_RDWR);
  reader.join();
  std::cout << "runner: --show " << text << (ended ? "" : " (no end of answer within 10 seconds)") << "\n"
            << answer;
  if (!answer.empty() && answer.back() != '\n') std::cout << "\n";
  if (answer.empty() && ended) std::cout << "runner:   the agent closed the connection without text\n";
  dir->entityDel(name);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);

  Qor::ActivityManager loop(Qor::Clock::Mode::real);
  Qor::ActivityManagerScope loopScope(loop);

  Qor::traceLevelIs("VornMactAgent", 5);
  for (const auto& [facility, level] : options.traces) Qor::traceLevelIs(facility, level);
  // The facilities that explain skipped entries trace at least their low levels; only what
  // was asked for is printed.
  for (const char* facility : kSkipReasonFacilities) {
    Qor::traceLevelIs(facility, std::max(kSkipReasonLevel, printLevel(options, facility)));
  }
  std::vector<std::string> skipReasons;
  Qor::traceSinkIs([&](const Qor::TraceLine& line) {
    if (line.level <= printLevel(options, line.facility)) {
      std::cout << line.facility << "[" << line.level << "] " << line.text << "\n";
    }
    for (const char* facility : kSkipReasonFacilities) {
      if (line.facility == facility && line.level <= kSkipReasonLevel) skipReasons.push_back(line.text);
    }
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
      const std::string port = m.intf.rfind("Ethernet", 0) == 0 ? m.intf.substr(8) : "";
      const long sysPort = port.empty() ? 0 : std::strtol(port.c_str(), nullptr, 10);
      if (sysPort < 1 || sysPort > kFrontPanelPorts) usage("--learn INTF must be a front-panel port: " + m.intf);
      if (!Sim::dataPlaneLearn(coprocessor.chip(kChips[0]), m.mac, m.vlan, static_cast<U16>(sysPort))) {
        std::cout << "runner: chip " << unsigned{kChips[0]} << " is full; " << m.mac << " not learned\n";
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
