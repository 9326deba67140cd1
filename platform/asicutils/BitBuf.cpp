#include "platform/asicutils/BitBuf.h"

namespace AsicUtils::detail {

void getBufWide(const U8* buf, U32 len, U8* value, U32 valueSize, U32 width, U32 firstBit) {
  checkSpan(len, valueSize, width, firstBit);
  std::memset(value, 0, valueSize);
  for (U32 done = 0; done < width;) {
    const U32 pos = firstBit + done;
    const U32 n = std::min(32 - pos % 32, width - done);
    storeBits(value, done, n, loadWordBits(buf, len, pos, n));
    done += n;
  }
}

void setBufWide(U8* buf, U32 len, const U8* value, U32 valueSize, U32 width, U32 firstBit) {
  checkSpan(len, valueSize, width, firstBit);
  for (U32 done = 0; done < width;) {
    const U32 pos = firstBit + done;
    const U32 n = std::min(32 - pos % 32, width - done);
    storeWordBits(buf, len, pos, n, loadBits(value, done, n));
    done += n;
  }
}

}  // namespace AsicUtils::detail
