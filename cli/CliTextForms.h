// Text forms the reports show: an interface's short name ("Ethernet1" as "Et1") and a MAC
// address's display string ("0000.5e00.0101"); rows write the address's standard text form
// with Ovix::EthAddr::textAppend.
#pragma once

#include <string>

#include "platform/ovix/EthAddr.h"
#include "platform/ovix/IntfId.h"

namespace Hardware::VornMact {

// Ethernet, Port-Channel, Vxlan and Vlan names get their two-letter short form; every other
// name ("Cpu", "Router", the empty name) is shown as it is.
std::string intfShortName(const Ovix::IntfId& intf);
// Three groups of four lower-case hexadecimal digits, joined by dots.
std::string ethAddrDisplayString(const Ovix::EthAddr& mac);

}  // namespace Hardware::VornMact
