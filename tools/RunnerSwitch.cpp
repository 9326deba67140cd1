/*
 * Translates between interface names, system ports and the records a simulated chip holds. A
 * static entry's interface gives the destination it should have, a held record is decoded into the
 * destination it does have, and holdsAsStatic compares the two.
 */
#include "tools/RunnerSwitch.h"

#include <sstream>

#include "registers/VornMactCpuRequestRequest.h"

namespace Runner {

std::optional<U16> frontPanelPort(const std::string& intf) {
  for (U16 n = 1; n <= kFrontPanelPorts; ++n) {
    // Comparing whole names refuses Ethernet04, Ethernet4x and Ethernet9 without parsing a number.
    if (intf == "Ethernet" + std::to_string(n)) return n;
  }
  return std::nullopt;
}

std::optional<U16> systemPortOf(const std::string& intf) {
  const std::optional<U16> n = frontPanelPort(intf);
  if (!n) return std::nullopt;
  return systemPortOf(*n);
}

ChipDestination destinationOf(const Sim::SimMacEntry& e) {
  Sim::SimMacEntry::Record record = e.record();
  const Hardware::VornMactCpuRequestRequest view(e.chipType(), record.data(), Sim::SimMacEntry::kRecordBytes, true, 0);
  // The payload's value bits lie below its flag bits.
  const auto valueBelow = [&](U32 flagOffset) {
    // Keeps the bits below the flag: a flag 4 bits above the payload's start gives the mask 0xF.
    return e.payload() & ((U64{1} << (flagOffset - view.lemReqPayloadOffset())) - 1);
  };
  using Kind = ChipDestination::Kind;
  if (e.saDrop()) return {Kind::drop, 0};
  if (e.fec()) return {Kind::fec, valueBelow(view.lemReqPayloadFecBitOffset())};
  // Must precede the plain system port case, since a LAG entry has sysport set too.
  if (e.sysport() && e.hwLagBits() == 3) return {Kind::lag, valueBelow(view.lemReqPayloadHwLagBitsOffset())};
  if (e.sysport()) return {Kind::systemPort, valueBelow(view.lemReqPayloadHwLagBitsOffset())};
  return {Kind::other, e.payload()};
}

std::string destinationText(const Sim::SimMacEntry& e) {
  const ChipDestination d = destinationOf(e);
  std::ostringstream s;
  switch (d.kind) {
    case ChipDestination::Kind::drop:
      s << "drop";
      break;
    case ChipDestination::Kind::fec:
      s << "FEC 0x" << std::hex << d.value;
      break;
    case ChipDestination::Kind::lag:
      s << "LAG 0x" << std::hex << d.value;
      break;
    case ChipDestination::Kind::systemPort:
      s << "system port " << d.value;
      // Only the runner's own ports get a name: 18 gives 18 - 17 + 1, Ethernet2, while 25 is
      // printed as a bare number.
      if (d.value >= kFirstSystemPort && d.value < kFirstSystemPort + kFrontPanelPorts) {
        s << " (Ethernet" << d.value - kFirstSystemPort + 1 << ")";
      }
      break;
    case ChipDestination::Kind::other:
      s << "payload 0x" << std::hex << d.value;
      break;
  }
  return s.str();
}

std::string entryTypeText(const Sim::SimMacEntry& e) {
  return std::string(e.dynamic() ? "dynamic" : "static") + (e.swProgrammed() ? ", software programmed" : ", learned");
}

// Ethernet1 gives system port 17 and Ethernet8 gives 24; Cpu and Router share one FEC, so a chip's
// entry cannot tell them apart.
std::optional<ChipDestination> staticDestination(const std::string& intf) {
  if (const std::optional<U16> port = systemPortOf(intf)) return ChipDestination{ChipDestination::Kind::systemPort, *port};
  if (intf == "Cpu" || intf == "Router") return ChipDestination{ChipDestination::Kind::fec, kReceiveFec};
  return std::nullopt;
}

bool holdsAsStatic(const Sim::SimMacEntry& held, const StaticMac& m) {
  const std::optional<ChipDestination> want = staticDestination(m.intf);
  // An interface without a destination never matches, and want is tested before it is read.
  // Whether software programmed the entry is not compared.
  return held.mac() == m.mac && held.vsi() == m.vlan && !held.dynamic() && want && destinationOf(held) == *want;
}

}  // namespace Runner
