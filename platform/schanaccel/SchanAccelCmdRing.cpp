#include "platform/schanaccel/SchanAccelCmdRing.h"

#include "platform/qor/FatalAssertion.h"
#include "platform/schanaccel/SchanCmd.h"

namespace SchanAccel {

void SchanAccelCmdRing::slotResponseIs(U8* slot, const U32* words, U32 n) {
  Qor::assertThat(n <= kMaxResponseWords, "response longer than a ring slot");
  zeroSlot(slot);
  const U32 covered = kResponseOffset / 4 + n;
  slot[2] = static_cast<U8>(covered);
  // Every other descriptor word is 0: the sum is word 0 (the count in byte 2) and the words.
  U32 sum = covered << 16;
  for (U32 i = 0; i < n; ++i) {
    cmdletWordIs(slot + kResponseOffset, i, words[i]);
    sum ^= words[i];
  }
  cmdletWordIs(slot, 2, sum);
}

}  // namespace SchanAccel
