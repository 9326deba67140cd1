#include "platform/schanaccel/SchanCmd.h"

#include <cstring>

namespace SchanAccel {

void SchanCmdBase::fillCmdletHeader(U8* buf, U32 opcode, U32 dstPort, U32 block, U32 dataLenBytes) const {
  (void)dstPort;
  const U32 blockShift = hver_ == 3 ? 20 : 19;
  const U32 blockMask = hver_ == 3 ? 0x3F : 0x7F;
  const U32 word = ((opcode & 0x3F) << 26) | ((block & blockMask) << blockShift) | ((dataLenBytes & 0x7F) << 7);
  // Little-endian word 0.
  for (int i = 0; i < 4; ++i) buf[i] = static_cast<U8>(word >> (8 * i));
}

CmdletHeader decodeCmdletHeader(const U8* buf, U32 hver) {
  U32 word = 0;
  for (int i = 0; i < 4; ++i) word |= U32{buf[i]} << (8 * i);
  const U32 blockShift = hver == 3 ? 20 : 19;
  const U32 blockMask = hver == 3 ? 0x3F : 0x7F;
  return CmdletHeader{word >> 26, (word >> blockShift) & blockMask, (word >> 7) & 0x7F};
}

}  // namespace SchanAccel
