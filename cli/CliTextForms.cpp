#include "cli/CliTextForms.h"

#include <array>
#include <cstdio>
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

}  // namespace

std::string intfShortName(const Ovix::IntfId& intf) {
  const std::string_view name = intf.name();
  for (const ShortNameRow& row : kShortNames) {
    if (name.substr(0, row.prefix.size()) == row.prefix) {
      return std::string(row.shortPrefix) + std::string(name.substr(row.prefix.size()));
    }
  }
  return std::string(name);
}

std::string ethAddrDisplayString(const Ovix::EthAddr& mac) {
  char buf[15];
  std::snprintf(buf, sizeof buf, "%04x.%04x.%04x", unsigned{mac.word(0)}, unsigned{mac.word(1)},
                unsigned{mac.word(2)});
  return buf;
}

}  // namespace Hardware::VornMact
