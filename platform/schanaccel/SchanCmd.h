// The S-channel command base and command lists.
//
// How a ring runs a command: for each chip of the command's fapmask (lowest first; only the
// chips whose FAP mask type is in fapMaskTypesList() when that list is non-null), it asks the
// command for that chip's type (chipTypeOf), sets the header version (hverIs with
// schanCmdHver), has the command fill its message (fillSchanCmdlet) into a zeroed slot of
// kSchanCmdletBytes, executes it on that chip, and hands the chip's response words back with
// readRespFromBuf (after responseFapIs names the chip that answered).
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "platform/qor/Ptr.h"
#include "platform/schanaccel/Fapmask.h"
#include "platform/schanaccel/SchanCmdPool.h"
#include "platform/vorn/ChipTable.h"
#include "platform/vorn/CoreInfo.h"
#include "platform/vorn/FapMaskTypeList.h"

namespace SchanAccel {

using SchanCmdletBuf = U8;
inline constexpr U32 kSchanCmdletBytes = 88;

class HwTableBase;

// A buffer for one cmdlet, with the chip type and core it is for.
struct schan_cmd_buf_ {
  U8* buf = nullptr;
  U32 bytes = 0;  // at least kSchanCmdletBytes
  Hardware::ChipType chipType = 0;
  U8 coreId = 0;
};

// What the library keeps of a command beyond its message: the hardware table it was written
// through (null for none).
struct SchanCmdMetadata {
  Qor::Ptr<HwTableBase> table;
};

// Header version of a chip type: 3 for chip types 3 and 4, which hold the block in bits 20 to
// 25; every other chip type holds it in bits 19 to 25.
constexpr U32 schanCmdHver(Hardware::ChipType chipType) { return (chipType == 3 || chipType == 4) ? 3 : 4; }

// Word 0 of a message for a header version.
constexpr U32 cmdletHeaderWord(U32 hver, U32 opcode, U32 block, U32 dataLenBytes) {
  const U32 blockShift = hver == 3 ? 20 : 19;
  const U32 blockMask = hver == 3 ? 0x3F : 0x7F;
  return ((opcode & 0x3F) << 26) | ((block & blockMask) << blockShift) | ((dataLenBytes & 0x7F) << 7);
}

class SchanCmdBase : public Qor::PtrInterface {
 public:
  explicit SchanCmdBase(const Fapmask& fapmask);
  ~SchanCmdBase() override;
  const char* fwkType() const override { return "SchanAccel::SchanCmdBase"; }

  // Commands are made and dropped by the million: their memory comes from the command pool.
  static void* operator new(std::size_t bytes) { return SchanCmdPool::allocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept { SchanCmdPool::deallocate(block, bytes); }
  static void* operator new(std::size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); }
  static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(block, align);  // the unsized form: clang does not declare sized deallocation by default
  }

  // Words of the message and of the response.
  virtual U32 dwc_write() const { return 0; }
  virtual U32 dwc_read() const { return 0; }
  virtual const Fapmask& fapmask() const { return fapmaskIn_; }
  // Zeroes one cmdlet of the buffer and fills it for the buffer's chip type and core; a
  // buffer smaller than a cmdlet stops.
  virtual void fillCmdletsIntoBuf(const schan_cmd_buf_& cmdBuf);
  // Zeroes a cmdlet at buf and fills the message for the first chip of the fapmask whose
  // chip type is known, on the command's core; a command without such a chip stops.
  virtual void fillCmdIntoBuf(U8* buf);
  // fillCmdIntoBuf at an address given as a number, for scripts.
  virtual void fillCmdIntoBuf_py(U64 buf);
  virtual void readRespFromBuf(const U8* buf) { (void)buf; }
  // readRespFromBuf at an address given as a number, for scripts.
  virtual void readRespFromBuf_py(U64 buf);
  virtual const SchanCmdMetadata& metadata() const { return metadata_; }
  // The library's own, for every command: final, so that a ring's call is a plain store.
  virtual void hverIs(U32 hver) final { hver_ = hver; }
  virtual void tableIs(const Qor::Ptr<HwTableBase>& table);
  // The mask types the command is for; null means every chip of the fapmask.
  virtual Qor::Ptr<Hardware::Vorn::FapMaskTypeList> fapMaskTypesList() { return nullptr; }
  virtual void fillSchanCmdlet(SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) = 0;
  virtual U32 vorn_dwc_write(Hardware::ChipType) const { return dwc_write(); }
  virtual U32 vorn_dwc_read(Hardware::ChipType) const { return dwc_read(); }
  virtual void fapmaskInIs(const Fapmask& fapmask) { fapmaskIn_ = fapmask; }
  virtual void coreInfoIs(const Hardware::Vorn::CoreInfo& coreInfo) { coreInfo_ = coreInfo; }
  // The chip type of one target chip; the chip platform's base answers from the chip status.
  virtual Hardware::ChipType chipTypeOf(FapId fap) const {
    (void)fap;
    return 0;
  }
  // Commands with the same source answer chipTypeOf alike, so that a ring resolves the chips of
  // a fapmask once for a run of such commands; by default each command is its own source.
  virtual const void* chipTypeSource() const { return this; }
  // The chip whose response readRespFromBuf gets next.
  void responseFapIs(FapId fap) { responseFap_ = fap; }
  FapId responseFap() const { return responseFap_; }

  U32 hver() const { return hver_; }
  // The core a message is filled for when the caller names none (fillCmdIntoBuf); core 0
  // unless coreInfoIs names another.
  const Hardware::Vorn::CoreInfo& coreInfo() const { return coreInfo_; }

  // Word 0 of a message: opcode in bits 26 to 31, the block in bits 20 to 25 (header version
  // 3) or 19 to 25 (any other), the data length in bytes in bits 7 to 13. This form takes the
  // header version last set with hverIs.
  void fillCmdletHeader(U8* buf, U32 opcode, U32 dstPort, U32 block, U32 dataLenBytes) const;
  // The same word for a chip type: the block's place follows the chip type's header version,
  // whatever version was set last, so a fill for one chip type never depends on the last.
  void fillCmdletHeader(U8* buf, U32 opcode, U32 dstPort, U32 block, U32 dataLenBytes,
                        Hardware::ChipType chipType) const;

 private:
  Fapmask fapmaskIn_;
  SchanCmdMetadata metadata_;
  Hardware::Vorn::CoreInfo coreInfo_;
  U32 hver_ = 3;
  FapId responseFap_;
};

using SchanCmd = SchanCmdBase;

// Word i of a message: little-endian, as the coprocessor reads it.
inline U32 cmdletWord(const U8* buf, U32 i) {
  const U8* p = buf + 4 * i;
  return U32{p[0]} | (U32{p[1]} << 8) | (U32{p[2]} << 16) | (U32{p[3]} << 24);
}
inline void cmdletWordIs(U8* buf, U32 i, U32 value) {
  U8* p = buf + 4 * i;
  for (int k = 0; k < 4; ++k) p[k] = static_cast<U8>(value >> (8 * k));
}

// The fields of word 0 of a message, as fillCmdletHeader writes them.
struct CmdletHeader {
  U32 opcode;
  U32 block;
  U32 dataLen;
};
// Reads word 0 of a message for header version hver (block in bits 20 to 25 for version 3,
// else in bits 19 to 25).
inline CmdletHeader decodeCmdletHeader(const U8* buf, U32 hver) {
  const U32 word = cmdletWord(buf, 0);
  const U32 blockShift = hver == 3 ? 20 : 19;
  const U32 blockMask = hver == 3 ? 0x3F : 0x7F;
  return CmdletHeader{word >> 26, (word >> blockShift) & blockMask, (word >> 7) & 0x7F};
}

// An ordered list of commands.
class SchanCmds : public Qor::PtrInterface {
 public:
  void cmdIs(const Qor::Ptr<SchanCmdBase>& cmd) { cmds_.push_back(cmd); }
  // Room for n commands in all, so that a list known to grow long is not copied as it grows.
  void reserve(U32 n) { cmds_.reserve(n); }
  U32 cmdCount() const { return static_cast<U32>(cmds_.size()); }
  const std::vector<Qor::Ptr<SchanCmdBase>>& cmds() const { return cmds_; }
  const Qor::Ptr<SchanCmdBase>& cmd(U32 i) const { return cmds_[i]; }

 private:
  std::vector<Qor::Ptr<SchanCmdBase>> cmds_;
};

inline Qor::Ptr<SchanCmds> schanCmdsFactory() { return Qor::makePtr<SchanCmds>(); }

}  // namespace SchanAccel
