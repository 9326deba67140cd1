// Plain multi-word values of layout fields: word 0 first.
#pragma once

#include <array>
#include <ostream>

#include "platform/qor/Types.h"

namespace Hardware {

// The value of a layout field wider than 64 bits.
struct Raw128 {
  std::array<U32, 4> words{};
  friend constexpr bool operator==(const Raw128&, const Raw128&) = default;
};

// A whole image of up to eight words, as getAllFields returns it.
struct Raw256 {
  std::array<U32, 8> words{};
  friend constexpr bool operator==(const Raw256&, const Raw256&) = default;
};

template <std::size_t N>
std::ostream& printWords(std::ostream& os, const std::array<U32, N>& words) {
  const auto flags = os.flags();
  os << std::hex;
  for (std::size_t i = 0; i < N; ++i) os << (i == 0 ? "{0x" : ", 0x") << words[i];
  os.flags(flags);
  return os << "}";
}
inline std::ostream& operator<<(std::ostream& os, const Raw128& r) { return printWords(os, r.words); }
inline std::ostream& operator<<(std::ostream& os, const Raw256& r) { return printWords(os, r.words); }

}  // namespace Hardware
