#include "shadow/MactShadowImage.h"

namespace Hardware::VornMact {

namespace {

constexpr U64 maskOf(U8 width) { return width >= 64 ? ~U64{0} : (U64{1} << width) - 1; }

}  // namespace

U32 imageFieldGet(const U8* image, ImageField field) {
  const U32 firstByte = field.firstBit / 8;
  const U32 shift = field.firstBit % 8;
  const U32 nBytes = (shift + field.width + 7) / 8;
  U64 bits = 0;
  for (U32 i = 0; i < nBytes; ++i) bits |= U64{image[firstByte + i]} << (8 * i);
  return static_cast<U32>((bits >> shift) & maskOf(field.width));
}

void imageFieldSet(U8* image, ImageField field, U32 value) {
  const U32 firstByte = field.firstBit / 8;
  const U32 shift = field.firstBit % 8;
  const U32 nBytes = (shift + field.width + 7) / 8;
  const U64 mask = maskOf(field.width) << shift;
  U64 bits = 0;
  for (U32 i = 0; i < nBytes; ++i) bits |= U64{image[firstByte + i]} << (8 * i);
  bits = (bits & ~mask) | ((U64{value} << shift) & mask);
  for (U32 i = 0; i < nBytes; ++i) image[firstByte + i] = static_cast<U8>(bits >> (8 * i));
}

Ovix::EthAddr MactShadowRawEntry::mac() const {
  U8 b[6];
  for (int i = 0; i < 6; ++i) b[i] = static_cast<U8>(imageFieldGet(record_, macByte(i)));
  return Ovix::EthAddr(b[0], b[1], b[2], b[3], b[4], b[5]);
}

void MactShadowRawEntry::macIs(const Ovix::EthAddr& mac) {
  for (int i = 0; i < 6; ++i) imageFieldSet(record_, macByte(i), mac.byte(i));
}

}  // namespace Hardware::VornMact
