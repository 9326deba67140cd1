// Plays the agent framework on the simulated platform: builds the state the agent's mounts
// expect (a chip status with two chips and a valid port map, the redundancy state active, a
// coprocessor serving both chips, an empty bridging configuration unless static entries are
// given), loads the agent by its type name from libVornMactAgent.so, runs the activity loop
// on the real clock and prints the agent's trace.
//
//   VornMactRunner [--seconds S] [--trace FACILITY=LEVEL]... [--static-mac VLAN,MAC,INTF]...
//                  [--library PATH]
//
// --seconds 0 runs the loop until nothing is due and exits. --trace sets the highest level
// traced for a facility ("*" for all; -1 silences); VornMactAgent is traced to level 5 unless
// told otherwise.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/agent/AgentHost.h"
#include "platform/lodex/EntityManager.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/Trace.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/sim/SimCoprocessor.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/RedundancyStatus.h"
#include "platform/state/Zup.h"
#include "platform/vorn/Status.h"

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
  std::string library = VORN_AGENT_LIBRARY;
};

[[noreturn]] void usage(const std::string& why) {
  std::cerr << "VornMactRunner: " << why << "\n"
            << "usage: VornMactRunner [--seconds S] [--trace FACILITY=LEVEL]... "
               "[--static-mac VLAN,MAC,INTF]... [--library PATH]\n";
  std::exit(2);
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

StaticMac parseStaticMac(const std::string& text) {
  std::istringstream s(text);
  std::string vlan, mac, intf;
  if (!std::getline(s, vlan, ',') || !std::getline(s, mac, ',') || !std::getline(s, intf) || intf.empty()) {
    usage("--static-mac wants VLAN,MAC,INTF: " + text);
  }
  char* end = nullptr;
  const long v = std::strtol(vlan.c_str(), &end, 10);
  if (end == vlan.c_str() || *end != '\0' || v < 1 || v > 4094) usage("--static-mac VLAN must be 1 to 4094: " + vlan);
  const auto address = parseMac(mac);
  if (!address) usage("--static-mac MAC must be xx:xx:xx:xx:xx:xx: " + mac);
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
    if (arg == "--seconds") {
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
      o.staticMacs.push_back(parseStaticMac(value()));
    } else if (arg == "--library") {
      o.library = value();
    } else {
      usage("unknown option " + arg);
    }
  }
  return o;
}

// The chip status: two chips, a valid port map, front-panel ports with system ports, and the
// first chip as the MAC table updater.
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
  status->macTableUpdaterIs("Fap" + std::to_string(kChips[0]));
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

  auto coprocessors = Qor::makePtr<SchanAccel::CoprocessorStatus>("vornaccel");
  coprocessors->coprocessorIs("vornaccel0", SchanAccel::Coprocessor(coprocessor.fapmask()));
  em.entityIs(std::string(kCellPath) + "/hardware/schanAccel/coprocessor/vornaccel", coprocessors);

  auto zup = Qor::makePtr<Zup::ZupStatus>("status");
  zup->startupModeIs(Zup::StartupMode::normal);
  em.entityIs("zup/hardware/status", zup);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);

  Qor::ActivityManager loop(Qor::Clock::Mode::real);
  Qor::ActivityManagerScope loopScope(loop);

  Qor::traceLevelIs("VornMactAgent", 5);
  for (const auto& [facility, level] : options.traces) Qor::traceLevelIs(facility, level);
  Qor::traceSinkIs([](const Qor::TraceLine& line) {
    std::cout << line.facility << "[" << line.level << "] " << line.text << "\n";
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

  std::cout << "runner: agent " << agent->name() << " agentSm=" << agent->attributeString("agentSm")
            << " lagMounter=" << agent->attributeString("lagMounter")
            << " bfdAllPeerStatus=" << agent->attributeString("bfdAllPeerStatus") << "\n";
  std::cout << "runner: chip messages executed " << coprocessor.messagesExecuted() << "\n";
  for (U8 fap : kChips) {
    std::cout << "runner: chip " << unsigned{fap} << " MAC table entries " << coprocessor.chip(fap).entryCount()
              << "\n";
  }
  std::cout.flush();
  return 0;
}
