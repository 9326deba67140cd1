/*
 * Moves one bit field at a time between a shadow image and an integer, and joins or splits a MAC
 * address byte by byte.
 */
#include "shadow/MactShadowImage.h"

#include "platform/asicutils/BitBuf.h"

namespace Hardware::VornMact {

U32 imageFieldGet(const U8* image, U32 len, ImageField field) {
  U32 value = 0;
  AsicUtils::getBuf(image, len, reinterpret_cast<U8*>(&value), sizeof value, field.width, field.firstBit);
  return value;
}

void imageFieldSet(U8* image, U32 len, ImageField field, U32 value) {
  AsicUtils::setBuf(image, len, reinterpret_cast<const U8*>(&value), sizeof value, field.width, field.firstBit);
}

Ovix::EthAddr MactShadowRawEntry::mac() const {
  U8 b[6];
  // Byte i starts at bit 8 * i, so byte 5 ends at bit 47, just below the FID.
  for (int i = 0; i < 6; ++i) b[i] = static_cast<U8>(get(macByte(i)));
  return Ovix::EthAddr(b[0], b[1], b[2], b[3], b[4], b[5]);
}

void MactShadowRawEntry::macIs(const Ovix::EthAddr& mac) {
  for (int i = 0; i < 6; ++i) set(macByte(i), mac.byte(i));
}

}  // namespace Hardware::VornMact
