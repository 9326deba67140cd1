// Keys of the bridging tables: the FID, the range-checked VLAN number, the MAC and VLAN pair
// that keys every MAC table entry, and the FID and MAC host key of the FDB tables.
#pragma once

#include <compare>
#include <functional>
#include <ostream>

#include "platform/ovix/EthAddr.h"
#include "platform/qor/RangeException.h"
#include "platform/qor/Types.h"

namespace Bridging {

// A forwarding database id: the VLAN of a bridged entry.
using Fid = U16;

// A VLAN number, 1 to 4094.
class VlanId {
 public:
  static constexpr U32 min = 1;
  static constexpr U32 max = 4094;
  explicit VlanId(U32 value) : value_(check(value)) {}
  constexpr U16 value() const { return value_; }
  friend constexpr bool operator==(const VlanId&, const VlanId&) = default;
  friend constexpr auto operator<=>(const VlanId&, const VlanId&) = default;
  friend std::ostream& operator<<(std::ostream& os, const VlanId& v) { return os << v.value_; }

 private:
  static U16 check(U32 v) {
    if (v < min || v > max) throw Qor::RangeException("VlanId::value < 1 or > 4094 not allowed");
    return static_cast<U16>(v);
  }
  U16 value_;
};

// MAC address and 32-bit VLAN: the key of every MAC table entry.
struct MacVlanPair {
  Ovix::EthAddr mac;
  U32 vlanId = 0;

  friend constexpr bool operator==(const MacVlanPair&, const MacVlanPair&) = default;
  friend constexpr auto operator<=>(const MacVlanPair&, const MacVlanPair&) = default;
  friend std::ostream& operator<<(std::ostream& os, const MacVlanPair& k) {
    return os << "MacVlanPair(" << k.mac << ", " << k.vlanId << ")";
  }
};

// FID and MAC address: the key of a host in the FDB tables and the shadow table.
struct HostKey {
  Fid fid = 0;
  Ovix::EthAddr address;

  friend constexpr bool operator==(const HostKey&, const HostKey&) = default;
  friend constexpr auto operator<=>(const HostKey&, const HostKey&) = default;
  friend std::ostream& operator<<(std::ostream& os, const HostKey& k) {
    return os << "HostKey(" << k.fid << ", " << k.address << ")";
  }
};

}  // namespace Bridging

template <>
struct std::hash<Bridging::MacVlanPair> {
  std::size_t operator()(const Bridging::MacVlanPair& k) const noexcept {
    return std::hash<U64>{}(k.mac.toU64() ^ (U64{k.vlanId} << 48) ^ (U64{k.vlanId} >> 16));
  }
};

template <>
struct std::hash<Bridging::HostKey> {
  std::size_t operator()(const Bridging::HostKey& k) const noexcept {
    return std::hash<U64>{}(k.address.toU64() ^ (U64{k.fid} << 48));
  }
};
