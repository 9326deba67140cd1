// A MAC address: six bytes, first byte first.
#pragma once

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>

#include "platform/qor/Types.h"

namespace Ovix {

class EthAddr {
 public:
  constexpr EthAddr() = default;
  constexpr EthAddr(U8 b0, U8 b1, U8 b2, U8 b3, U8 b4, U8 b5) : bytes_{b0, b1, b2, b3, b4, b5} {}
  // From the three 16-bit words of the address, first word highest.
  static constexpr EthAddr fromWords(U16 w0, U16 w1, U16 w2) {
    return EthAddr(U8(w0 >> 8), U8(w0), U8(w1 >> 8), U8(w1), U8(w2 >> 8), U8(w2));
  }
  static constexpr EthAddr fromU64(U64 v) {
    return EthAddr(U8(v >> 40), U8(v >> 32), U8(v >> 24), U8(v >> 16), U8(v >> 8), U8(v));
  }
  constexpr U8 byte(int i) const { return bytes_[i]; }
  constexpr U16 word(int i) const { return U16((bytes_[2 * i] << 8) | bytes_[2 * i + 1]); }
  // Hash tables key on this value, so at run time it is two fixed-size loads, not a byte loop.
  constexpr U64 toU64() const {
    if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
      U64 v = 0;
      for (U8 b : bytes_) v = (v << 8) | b;
      return v;
    }
    U32 high;
    U16 low;
    std::memcpy(&high, bytes_.data(), 4);
    std::memcpy(&low, bytes_.data() + 4, 2);
    return (U64{__builtin_bswap32(high)} << 16) | __builtin_bswap16(low);
  }
  constexpr bool isMulticast() const { return (bytes_[0] & 1) != 0; }
  constexpr bool isZero() const { return toU64() == 0; }
  // Appends the standard text form ("00:1c:73:a0:0f:f0") without formatting machinery: reports
  // write one per row of a full table.
  void textAppend(std::string& out) const {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    char text[17];
    for (int i = 0; i < 6; ++i) {
      text[3 * i] = kHexDigits[bytes_[i] >> 4];
      text[3 * i + 1] = kHexDigits[bytes_[i] & 0xF];
      if (i < 5) text[3 * i + 2] = ':';
    }
    out.append(text, sizeof text);
  }
  std::string text() const {
    std::string out;
    textAppend(out);
    return out;
  }
  // Every table lookup compares addresses, so at run time the six bytes are compared as two
  // fixed-size loads rather than through a library memcmp.
  friend constexpr bool operator==(const EthAddr& a, const EthAddr& b) {
    if (std::is_constant_evaluated()) return a.bytes_ == b.bytes_;
    U32 aHigh, bHigh;
    U16 aLow, bLow;
    std::memcpy(&aHigh, a.bytes_.data(), 4);
    std::memcpy(&bHigh, b.bytes_.data(), 4);
    std::memcpy(&aLow, a.bytes_.data() + 4, 2);
    std::memcpy(&bLow, b.bytes_.data() + 4, 2);
    return ((aHigh ^ bHigh) | U32(aLow ^ bLow)) == 0;
  }
  friend constexpr auto operator<=>(const EthAddr&, const EthAddr&) = default;
  friend std::ostream& operator<<(std::ostream& os, const EthAddr& a) { return os << a.text(); }

 private:
  std::array<U8, 6> bytes_{};
};

}  // namespace Ovix

template <>
struct std::hash<Ovix::EthAddr> {
  std::size_t operator()(const Ovix::EthAddr& a) const noexcept { return std::hash<U64>{}(a.toU64()); }
};
