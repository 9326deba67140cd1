// One router MAC of a router MAC directory: a VLAN (0 stands for every VLAN) and a MAC address.
#pragma once

#include <compare>
#include <functional>
#include <ostream>

#include "platform/ovix/EthAddr.h"
#include "platform/qor/Types.h"

namespace Hardware::Vorn {

struct RouterMacEntry {
  U16 vlanId = 0;
  Ovix::EthAddr mac;

  friend constexpr bool operator==(const RouterMacEntry&, const RouterMacEntry&) = default;
  friend constexpr auto operator<=>(const RouterMacEntry&, const RouterMacEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const RouterMacEntry& e) {
    return os << "RouterMacEntry(" << e.vlanId << ", " << e.mac << ")";
  }
};

}  // namespace Hardware::Vorn

template <>
struct std::hash<Hardware::Vorn::RouterMacEntry> {
  std::size_t operator()(const Hardware::Vorn::RouterMacEntry& e) const noexcept {
    return std::hash<U64>{}(e.mac.toU64() ^ (U64{e.vlanId} << 48));
  }
};
