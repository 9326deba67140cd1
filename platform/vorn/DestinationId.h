// Where a MAC entry sends traffic, and the LAG destination of a LAG interface.
#pragma once

#include <functional>
#include <ostream>

#include "platform/qor/Types.h"

namespace Hardware::Vorn {

// Id types of a destination.
enum class DestIdType : U8 { drop = 0, sysPort = 2, lag = 3, fec = 5 };

// The system physical port id that names no port.
inline constexpr U16 kNoSystemPhyPortId = 4096;
// ORed with a LAG id, the value of that LAG's destination.
inline constexpr U32 kLagDestinationBits = 0xC000;

class DestinationId {
 public:
  constexpr DestinationId() = default;
  constexpr DestinationId(U32 value, U8 idType) : value_(value), idType_(idType) {}
  static constexpr DestinationId null() { return DestinationId(0xFFFF, 0); }
  static constexpr DestinationId drop() { return DestinationId(0, 0); }
  // The largest value a destination can carry: 17 bits.
  static constexpr U32 maxRange = 0x1FFFF;

  constexpr U32 value() const { return value_; }
  constexpr U8 idType() const { return idType_; }
  constexpr bool isNull() const { return value_ == 0xFFFF && idType_ == 0; }

  friend constexpr bool operator==(const DestinationId&, const DestinationId&) = default;
  friend constexpr auto operator<=>(const DestinationId&, const DestinationId&) = default;
  friend std::ostream& operator<<(std::ostream& os, const DestinationId& d) {
    return os << "DestinationId(" << d.value_ << ", " << unsigned{d.idType_} << ")";
  }

 private:
  U32 value_ = 0xFFFF;
  U8 idType_ = 0;
};

struct LagDestinationId {
  bool valid = false;
  bool isLag = false;
  U32 lagId = 1024;
  U16 sysPortId = kNoSystemPhyPortId;
  friend constexpr bool operator==(const LagDestinationId&, const LagDestinationId&) = default;
};

enum class LagMode : U8 { lagMode0 = 0, lagMode1 = 1, lagMode2 = 2, lagMode3 = 3 };

// Returns d, or throws the range exception when its value is above DestinationId::maxRange.
const DestinationId& checkDestinationRange(const DestinationId& d);

// The LAG id mask of a LAG mode: the low bits of a LAG destination that carry the LAG id.
U32 lagIdMaskForMode(U32 fapType, LagMode mode);
// The destination of a LAG destination id: a LAG gives type 3 with its LAG id (callers add
// kLagDestinationBits, the chip's marker of LAG destinations); a LAG the chip realises as one
// system port gives type 2 with that port's id.
DestinationId lagToDestination(const LagDestinationId& lag);

}  // namespace Hardware::Vorn

template <>
struct std::hash<Hardware::Vorn::DestinationId> {
  std::size_t operator()(const Hardware::Vorn::DestinationId& d) const noexcept {
    return std::hash<U64>{}((U64{d.value()} << 8) | d.idType());
  }
};
