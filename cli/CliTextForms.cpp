/*
 * Turns interface names and MAC addresses into the compact forms used in report rows. Both
 * functions return new strings and keep no state.
 */
#include "cli/CliTextForms.h"

#include <array>
#include <string_view>

namespace Hardware::VornMact {
namespace {

struct ShortNameRow {
  std::string_view prefix;
  std::string_view shortPrefix;
};

// Longer prefixes first: "Vlan" and "Vxlan" share no prefix, but the order states it anyway.
constexpr std::array kShortNames{
    ShortNameRow{"Port-Channel", "Po"},
    ShortNameRow{"Ethernet", "Et"},
    ShortNameRow{"Vxlan", "Vx"},
    ShortNameRow{"Vlan", "Vl"},
};

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::string intfShortName(const Ovix::IntfId& intf) {
  const std::string_view name = intf.name();
  for (const ShortNameRow& row : kShortNames) {
    // Only the prefix is replaced and the rest is kept, so "Ethernet3/1" becomes "Et3/1".
    if (name.substr(0, row.prefix.size()) == row.prefix) {
      return std::string(row.shortPrefix) + std::string(name.substr(row.prefix.size()));
    }
  }
  return std::string(name);
}

std::string ethAddrDisplayString(const Ovix::EthAddr& mac) {
  std::string out;
  out.reserve(14);
  for (int i = 0; i < 6; ++i) {
    // A dot goes before the third and fifth bytes, which makes 12 digits and 2 dots: the 14
    // characters reserved.
    if (i == 2 || i == 4) out.push_back('.');
    out.push_back(kHexDigits[mac.byte(i) >> 4]);
    out.push_back(kHexDigits[mac.byte(i) & 0xF]);
  }
  return out;
}

}  // namespace Hardware::VornMact
