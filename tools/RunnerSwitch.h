// The simulated switch the runner plays, as the runner reads it: its front-panel interfaces
// and their system ports, a static entry as given on the command line, and how an entry a chip
// holds reads against that static entry.
#pragma once

#include <optional>
#include <string>

#include "platform/ovix/EthAddr.h"
#include "platform/sim/SimMacEntry.h"

namespace Runner {

// Ethernet1 to Ethernet8, system ports 17 to 24: the poll decode takes system ports 2 to 4095
// only, so every interface needs an id in that range.
constexpr U16 kFrontPanelPorts = 8;
constexpr U16 kFirstSystemPort = 17;
// The receive FEC, the destination of Cpu and Router, on chips of revision major 3.
constexpr U32 kReceiveFec = 0x1EFFC;

struct StaticMac {
  U16 vlan;
  Ovix::EthAddr mac;
  std::string intf;
};

// The number N of the front-panel interface named exactly "EthernetN", N from 1 to 8.
std::optional<U16> frontPanelPort(const std::string& intf);
constexpr U16 systemPortOf(U16 frontPanel) { return static_cast<U16>(kFirstSystemPort + frontPanel - 1); }
// The system port of a front-panel interface.
std::optional<U16> systemPortOf(const std::string& intf);

// Where an entry sends its frames, read through the record layout of its chip type.
struct ChipDestination {
  enum class Kind { drop, fec, lag, systemPort, other };
  Kind kind;
  U64 value;
  friend bool operator==(const ChipDestination&, const ChipDestination&) = default;
};
ChipDestination destinationOf(const Sim::SimMacEntry& e);
// "system port 18 (Ethernet2)", "FEC 0x1effc", "LAG 0x5", "drop" or the payload.
std::string destinationText(const Sim::SimMacEntry& e);
// "static, software programmed", "dynamic, learned" and the two others.
std::string entryTypeText(const Sim::SimMacEntry& e);

// The destination a static entry on intf gets on the runner's switch; none for an interface
// the switch does not have.
std::optional<ChipDestination> staticDestination(const std::string& intf);
// The chip's entry of the static entry's key holds it as that static entry: a static type and
// the static entry's destination.
bool holdsAsStatic(const Sim::SimMacEntry& held, const StaticMac& m);

}  // namespace Runner
