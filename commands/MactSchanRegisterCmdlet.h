// The message of a register write, shared by the register commands: the whole 88-byte slot
// zeroed, the header word (opcode 0x0d, the register's block, the register's width in bytes),
// the register's address in word 1 and the register image from word 2.
#pragma once

#include <cstring>

#include "commands/MactSchanCmd.h"
#include "platform/qor/ValueText.h"
#include "platform/schanaccel/SchanCmd.h"

namespace Hardware::VornMact::RegisterCmdlet {

inline constexpr U32 kOpcode = 0x0d;
inline constexpr U32 kMessageWords = 3;
inline constexpr U32 kAddressWord = 1;
inline constexpr U32 kImageByte = 8;

struct Address {
  U32 address = 0;
  U8 schanBlock = 0;
};

template <class Register>
Address addressOf(Hardware::ChipType chipType, U8 coreId) {
  Address a;
  U8 schanAux = 0;
  Register::getSchanAddress(chipType, 0, a.address, schanAux, a.schanBlock, coreId, 0, 0);
  return a;
}

// Writes everything but the register's fields and returns a view over the register image.
// An unsupported chip type stops in the register's geometry.
template <class Register>
Register fill(const SchanAccel::SchanCmdBase& cmd, SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
              U8 coreId, bool bufferInitialized) {
  std::memset(buf, 0, SchanAccel::kSchanCmdletBytes);
  const U16 dataLen = static_cast<U16>(Register::regWidth(chipType, 0) * 4);
  Register reg(chipType, buf + kImageByte, dataLen, bufferInitialized, 0);
  const Address a = addressOf<Register>(chipType, coreId);
  cmd.fillCmdletHeader(buf, kOpcode, 0, a.schanBlock, dataLen, chipType);
  SchanAccel::cmdletWordIs(buf, kAddressWord, a.address);
  return reg;
}

// Checks the header and the address of a filled register write; traces the first mismatch at
// level 2 under the command's name.
template <class Register>
bool verifyHeader(const char* className, const U8* buf, Hardware::ChipType chipType, U8 coreId) {
  const SchanAccel::CmdletHeader header = SchanAccel::decodeCmdletHeader(buf, SchanAccel::schanCmdHver(chipType));
  const Address a = addressOf<Register>(chipType, coreId);
  const U32 dataLen = Register::regWidth(chipType, 0) * 4U;
  if (header.opcode != kOpcode || header.block != a.schanBlock || header.dataLen != dataLen) {
    QTRACE(schanTypesTrace(), 2,
           className << "::verifySchanCmdlet_py wrong header --"
                     << " opcode: " << Qor::hexText(header.opcode) << " dstBlk: " << header.block
                     << " dataLen: " << header.dataLen);
    return false;
  }
  if (SchanAccel::cmdletWord(buf, kAddressWord) != a.address) {
    QTRACE(schanTypesTrace(), 2,
           className << "::verifySchanCmdlet_py msgp->address: " << Qor::hexText(SchanAccel::cmdletWord(buf, kAddressWord)));
    return false;
  }
  return true;
}

// Checks one register value of a filled register write.
inline bool verifyValue(const char* className, const char* field, U64 got, U64 expected) {
  if (got == expected) return true;
  QTRACE(schanTypesTrace(), 2,
         className << "::verifySchanCmdlet_py wrong " << field << ": " << Qor::hexText(got) << " expected "
                   << Qor::hexText(expected));
  return false;
}

inline U8* messageAt(const U64& cmdlet) { return reinterpret_cast<U8*>(static_cast<std::uintptr_t>(cmdlet)); }

}  // namespace Hardware::VornMact::RegisterCmdlet
