/*
 * Turns a command into the bytes of one cmdlet. fillCmdIntoBuf picks the chip and passes its type
 * and the command's core to fillCmdletsIntoBuf, which clears the cmdlet before the concrete
 * command's fillSchanCmdlet writes it. The _py forms turn a numeric address into a pointer and
 * then take the same path.
 */
#include "platform/schanaccel/SchanCmd.h"

#include <cstdint>
#include <cstring>

#include "platform/qor/FatalAssertion.h"
#include "platform/schanaccel/HwTableBase.h"

namespace SchanAccel {

SchanCmdBase::SchanCmdBase(const Fapmask& fapmask) : fapmaskIn_(fapmask) {}

SchanCmdBase::~SchanCmdBase() = default;

void SchanCmdBase::fillCmdletsIntoBuf(const schan_cmd_buf_& cmdBuf) {
  Qor::assertThat(cmdBuf.buf != nullptr && cmdBuf.bytes >= kSchanCmdletBytes, "cmdBuf.bytes >= kSchanCmdletBytes");
  std::memset(cmdBuf.buf, 0, kSchanCmdletBytes);
  fillSchanCmdlet(cmdBuf.buf, cmdBuf.chipType, cmdBuf.coreId);
}

void SchanCmdBase::fillCmdIntoBuf(U8* buf) {
  for (U32 i = 0; i < Fapmask::kMaxFaps; ++i) {
    const FapId fap(static_cast<U8>(i));
    if (!fapmask().fapId(fap)) continue;
    const Hardware::ChipType chipType = chipTypeOf(fap);
    if (chipType == 0) continue;
    fillCmdletsIntoBuf(schan_cmd_buf_{buf, kSchanCmdletBytes, chipType, coreInfo_.coreId});
    return;
  }
  Qor::fatal("fillCmdIntoBuf of a command without a chip of known chip type");
}

void SchanCmdBase::fillCmdIntoBuf_py(U64 buf) { fillCmdIntoBuf(reinterpret_cast<U8*>(static_cast<std::uintptr_t>(buf))); }

void SchanCmdBase::readRespFromBuf_py(U64 buf) {
  readRespFromBuf(reinterpret_cast<const U8*>(static_cast<std::uintptr_t>(buf)));
}

void SchanCmdBase::tableIs(const Qor::Ptr<HwTableBase>& table) { metadata_.table = table; }

void SchanCmdBase::fillCmdletHeader(U8* buf, U32 opcode, U32 dstPort, U32 block, U32 dataLenBytes) const {
  (void)dstPort;
  cmdletWordIs(buf, 0, cmdletHeaderWord(hver_, opcode, block, dataLenBytes));
}

// Block 5 becomes 5 << 20 for chip type 3 and 5 << 19 for chip type 5; hver_ is neither read nor
// changed.
void SchanCmdBase::fillCmdletHeader(U8* buf, U32 opcode, U32 dstPort, U32 block, U32 dataLenBytes,
                                    Hardware::ChipType chipType) const {
  (void)dstPort;
  cmdletWordIs(buf, 0, cmdletHeaderWord(schanCmdHver(chipType), opcode, block, dataLenBytes));
}

}  // namespace SchanAccel
