// A next-hop id of the forwarding-abstraction layer. Three values are special: the invalid
// and the unprogrammed next hop name no FEC at all, the drop next hop names the chip's drop
// FEC; every other id is the FEC index itself.
#pragma once

#include <functional>
#include <ostream>

#include "platform/qor/Types.h"

namespace Ixo {

class IxoNextHopId {
 public:
  static constexpr U32 kInvalid = 0xFFFFFFFF;
  static constexpr U32 kUnprogrammed = 0xFFFFFFFE;
  static constexpr U32 kDrop = 0xFFFFFFFD;

  static constexpr IxoNextHopId invalidNextHopId() { return IxoNextHopId(kInvalid); }
  static constexpr IxoNextHopId unprogrammedNextHopId() { return IxoNextHopId(kUnprogrammed); }
  static constexpr IxoNextHopId dropNextHopId() { return IxoNextHopId(kDrop); }

  constexpr IxoNextHopId() = default;
  // Implicit: the layer passes next hops as plain 32-bit ids.
  constexpr IxoNextHopId(U32 value) : value_(value) {}  // NOLINT(google-explicit-constructor)
  constexpr U32 value() const { return value_; }

  friend constexpr bool operator==(const IxoNextHopId&, const IxoNextHopId&) = default;
  friend constexpr auto operator<=>(const IxoNextHopId&, const IxoNextHopId&) = default;
  friend std::ostream& operator<<(std::ostream& os, const IxoNextHopId& n) { return os << n.value_; }

 private:
  U32 value_ = kInvalid;
};

}  // namespace Ixo

template <>
struct std::hash<Ixo::IxoNextHopId> {
  std::size_t operator()(const Ixo::IxoNextHopId& n) const noexcept { return std::hash<U32>{}(n.value()); }
};
