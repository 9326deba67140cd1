// Bit-field access to register and table images.
//
// An image is a string of little-endian 32-bit words: image bit n is bit n % 8 of byte n / 8,
// which is also bit n % 32 of word n / 32. A value buffer uses the same order (a host integer on
// a little-endian host), so a field's first bit is its least significant bit.
//
// The three operations never read or write a byte at or past the length they are given: a
// request that would reach past it stops with a fatal assertion instead. A write may rewrite
// the other bits of the field's 32-bit words, inside the length, with the values they hold.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Types.h"

namespace AsicUtils {

static_assert(std::endian::native == std::endian::little,
              "value buffers are host integers; the image byte order assumes a little-endian host");

namespace detail {

constexpr U64 lowBits(U32 n) { return n >= 64 ? ~U64{0} : (U64{1} << n) - 1; }

inline void checkSpan(U32 len, U32 valueSize, U32 width, U32 firstBit) {
  Qor::assertThat((U64{firstBit} + width + 7) / 8 <= len, "(firstBit + width + 7) / 8 <= len");
  Qor::assertThat(width <= U64{valueSize} * 8, "width <= valueSize * 8");
}

// Bits [pos, pos + n) of the image, n at most 32; reads only the bytes that hold them.
inline U32 loadBits(const U8* buf, U32 pos, U32 n) {
  const U32 first = pos / 8;
  const U32 last = (pos + n - 1) / 8;
  U64 acc = 0;
  for (U32 b = first; b <= last; ++b) acc |= U64{buf[b]} << (8 * (b - first));
  return static_cast<U32>((acc >> (pos % 8)) & lowBits(n));
}

// Replaces bits [pos, pos + n) of the image with the low n bits of bits, n at most 32.
inline void storeBits(U8* buf, U32 pos, U32 n, U32 bits) {
  const U32 first = pos / 8;
  const U32 last = (pos + n - 1) / 8;
  const U32 shift = pos % 8;
  U64 acc = 0;
  for (U32 b = first; b <= last; ++b) acc |= U64{buf[b]} << (8 * (b - first));
  const U64 mask = lowBits(n) << shift;
  acc = (acc & ~mask) | ((U64{bits} << shift) & mask);
  for (U32 b = first; b <= last; ++b) buf[b] = static_cast<U8>(acc >> (8 * (b - first)));
}

// One 32-bit word of the image, read by a load of its own. The empty asm hides the value from
// the vectorizer, which would otherwise merge the loads of neighbouring words of a field into
// one wider load; right after those words were written one by one (a record written field by
// field), such a load waits for the stores to drain instead of taking their values.
inline U32 loadWord(const U8* at) {
  U32 word;
  std::memcpy(&word, at, sizeof word);
  __asm__("" : "+r"(word));
  return word;
}

// Whole 32-bit words of the image are read and written where the length holds them (so that a
// record written field by field stays in aligned word accesses); a partial last word bytewise.
inline U32 loadWordBits(const U8* buf, U32 len, U32 pos, U32 n) {
  const U32 byte = (pos / 32) * 4;
  if (byte + 4 > len) return loadBits(buf, pos, n);
  return static_cast<U32>((loadWord(buf + byte) >> (pos % 32)) & lowBits(n));
}
inline void storeWordBits(U8* buf, U32 len, U32 pos, U32 n, U32 bits) {
  const U32 byte = (pos / 32) * 4;
  if (byte + 4 > len) return storeBits(buf, pos, n, bits);
  U32 word = loadWord(buf + byte);
  const U32 mask = static_cast<U32>(lowBits(n) << (pos % 32));
  word = (word & ~mask) | ((bits << (pos % 32)) & mask);
  std::memcpy(buf + byte, &word, sizeof word);
}

// Calls piece(pos, n, done) for each part of the field of width bits at firstBit that lies in
// one 32-bit word, lowest first: bits [pos, pos + n) of the image, done field bits before it.
// The loop is counted by words, so for a field at a constant place it unrolls to straight code.
// The field must already be known to lie inside the buffer.
template <class Piece>
[[gnu::always_inline]] inline void forEachWordPiece(U32 width, U32 firstBit, Piece&& piece) {
  if (width == 0) return;
  const U32 end = firstBit + width;
#pragma GCC unroll 3
  for (U32 word = firstBit / 32; word <= (end - 1) / 32; ++word) {
    const U32 pos = std::max(firstBit, 32 * word);
    piece(pos, std::min(end, 32 * word + 32) - pos, pos - firstBit);
  }
}

// Fields read into or written from a value of more than 8 bytes.
void getBufWide(const U8* buf, U32 len, U8* value, U32 valueSize, U32 width, U32 firstBit);
void setBufWide(U8* buf, U32 len, const U8* value, U32 valueSize, U32 width, U32 firstBit);

}  // namespace detail

// getBuf and setBuf are always inlined: with the value size known at the call, the copies of
// the value are plain register moves rather than library calls.

// Reads the field of width bits at firstBit of buf (len bytes) into value (valueSize bytes):
// the field's bits become value bits 0 to width - 1, every other value bit is 0.
[[gnu::always_inline]] inline void getBuf(const U8* buf, U32 len, U8* value, U32 valueSize, U32 width, U32 firstBit) {
  if (valueSize > 8) return detail::getBufWide(buf, len, value, valueSize, width, firstBit);
  detail::checkSpan(len, valueSize, width, firstBit);
  U64 acc = 0;
  detail::forEachWordPiece(width, firstBit, [&](U32 pos, U32 n, U32 done) {
    acc |= U64{detail::loadWordBits(buf, len, pos, n)} << done;
  });
  std::memcpy(value, &acc, std::min<U32>(valueSize, sizeof acc));
}

// Writes value bits 0 to width - 1 (of valueSize bytes) into the field of width bits at
// firstBit of buf (len bytes); every bit of the field is rewritten, no other bit is touched.
[[gnu::always_inline]] inline void setBuf(U8* buf, U32 len, const U8* value, U32 valueSize, U32 width, U32 firstBit) {
  if (valueSize > 8) return detail::setBufWide(buf, len, value, valueSize, width, firstBit);
  detail::checkSpan(len, valueSize, width, firstBit);
  U64 small = 0;
  std::memcpy(&small, value, std::min<U32>(valueSize, sizeof small));
  detail::forEachWordPiece(width, firstBit, [&](U32 pos, U32 n, U32 done) {
    detail::storeWordBits(buf, len, pos, n, static_cast<U32>(small >> done));
  });
}

// out[k] = word k of buf ANDed with mask[k], for k below maskWords.
inline void maskBuf(const U8* buf, U32 len, const U32* mask, U32 maskWords, U32* out) {
  Qor::assertThat(U64{maskWords} * 4 <= len, "maskWords * 4 <= len");
  for (U32 k = 0; k < maskWords; ++k) {
    U32 word = 0;
    for (U32 b = 0; b < 4; ++b) word |= U32{buf[4 * k + b]} << (8 * b);
    out[k] = word & mask[k];
  }
}

}  // namespace AsicUtils
