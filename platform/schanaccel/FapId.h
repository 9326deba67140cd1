// One switch chip (FAP): 8 bits, 128 is the null chip.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "platform/qor/RangeException.h"
#include "platform/qor/Types.h"

namespace SchanAccel {

class FapId {
 public:
  static constexpr U8 min = 0;
  static constexpr U8 null = 128;
  constexpr FapId() = default;
  // Accepts 0 to 128, the null chip included, and throws RangeException from 129 up.
  explicit FapId(U32 v) : value_(check(v)) {}
  constexpr U8 value() const { return value_; }
  constexpr bool isNull() const { return value_ == null; }
  friend constexpr bool operator==(const FapId&, const FapId&) = default;
  // Null has the highest value, so it sorts after the real chips.
  friend constexpr auto operator<=>(const FapId&, const FapId&) = default;
  // Widened to unsigned because a U8 would print as a character: chip 65 would appear as A.
  friend std::ostream& operator<<(std::ostream& os, const FapId& f) { return os << unsigned{f.value_}; }

 private:
  // Takes the wide type so the test comes before narrowing; otherwise 256 would wrap to chip 0.
  static U8 check(U32 v) {
    if (v > null) throw Qor::RangeException("FapId::value < FapId::min or > FapId::null not allowed");
    return static_cast<U8>(v);
  }
  U8 value_ = null;
};

}  // namespace SchanAccel

template <>
struct std::hash<SchanAccel::FapId> {
  std::size_t operator()(const SchanAccel::FapId& f) const noexcept { return f.value(); }
};
