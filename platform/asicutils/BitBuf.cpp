/*
 * Copies fields to and from values wider than 8 bytes, one image word at a time, so no step moves
 * more than 32 bits.
 */
#include "platform/asicutils/BitBuf.h"

namespace AsicUtils::detail {

void getBufWide(const U8* buf, U32 len, U8* value, U32 valueSize, U32 width, U32 firstBit) {
  checkSpan(len, valueSize, width, firstBit);
  // The pieces cover only width bits, so the value bits above the field are cleared here.
  std::memset(value, 0, valueSize);
  forEachWordPiece(width, firstBit,
                   [&](U32 pos, U32 n, U32 done) { storeBits(value, done, n, loadWordBits(buf, len, pos, n)); });
}

void setBufWide(U8* buf, U32 len, const U8* value, U32 valueSize, U32 width, U32 firstBit) {
  checkSpan(len, valueSize, width, firstBit);
  forEachWordPiece(width, firstBit,
                   [&](U32 pos, U32 n, U32 done) { storeWordBits(buf, len, pos, n, loadBits(value, done, n)); });
}

}  // namespace AsicUtils::detail
