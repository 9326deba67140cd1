#include "platform/schanaccel/SchanCmd.h"

#include <cstring>

namespace SchanAccel {

void SchanCmdBase::fillCmdletHeader(U8* buf, U32 opcode, U32 dstPort, U32 block, U32 dataLenBytes) const {
  (void)dstPort;
  cmdletWordIs(buf, 0, cmdletHeaderWord(hver_, opcode, block, dataLenBytes));
}

void SchanCmdBase::fillCmdletHeader(U8* buf, U32 opcode, U32 dstPort, U32 block, U32 dataLenBytes,
                                    Hardware::ChipType chipType) const {
  (void)dstPort;
  cmdletWordIs(buf, 0, cmdletHeaderWord(schanCmdHver(chipType), opcode, block, dataLenBytes));
}

CmdletHeader decodeCmdletHeader(const U8* buf, U32 hver) {
  U32 word = 0;
  for (int i = 0; i < 4; ++i) word |= U32{buf[i]} << (8 * i);
  const U32 blockShift = hver == 3 ? 20 : 19;
  const U32 blockMask = hver == 3 ? 0x3F : 0x7F;
  return CmdletHeader{word >> 26, (word >> blockShift) & blockMask, (word >> 7) & 0x7F};
}

}  // namespace SchanAccel
