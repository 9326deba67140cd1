// A simulated switch chip: its chip type and its MAC table of lemNofEntries entries keyed by
// (MAC, VSI), which executes the S-channel messages of its MAC table block as the ring
// carries them, decoding each with the project's register layouts for its own chip type:
// - CPU request (opcode 0x3c): command 1 inserts or overwrites the entry of the record's key,
//   taking the lowest free table index for a new key; command 0 deletes it.
// - Traversal (opcode 0x3e): over the indexes from idxEnd up to (not including) idxCurrent,
//   the flush-database rule selects the entries whose 20 key bits (VSI and the 4 key bits
//   above it), payload and accessed bit (always 0 here) equal the rule's data wherever its
//   mask bit is 0. A traversal that names a DMA area copies the selected records there, at
//   most maxEntries of them, in index order; then the drop action deletes the selected
//   entries and the transplant action rewrites their payload bits under its mask. The
//   response words are the response header (opcode 0x3f), the entries found and the entries
//   written.
// - Register write (opcode 0x0d): recorded per register address; a write of the age machine's
//   current index runs one aging pass: every dynamic entry with age status 0 is deleted, every
//   other dynamic entry's age status drops by one.
// A message whose header, block, length or contents the chip does not take is counted as
// rejected and changes nothing; a rejected traversal answers with a response opcode of 0.
#pragma once

#include <bit>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/ovix/EthAddr.h"
#include "platform/schanaccel/FapId.h"
#include "platform/sim/SimFlushDbState.h"
#include "platform/sim/SimKeyIndex.h"
#include "platform/sim/SimMacEntry.h"
#include "platform/vorn/ChipTable.h"

namespace Sim {

class SimChip {
 public:
  struct RegisterWrite {
    U32 address;
    U32 value;
    friend bool operator==(const RegisterWrite&, const RegisterWrite&) = default;
  };

  SimChip(SchanAccel::FapId fapId, Hardware::ChipType chipType);
  SimChip(const SimChip&) = delete;
  SimChip& operator=(const SimChip&) = delete;

  SchanAccel::FapId fapId() const { return fapId_; }
  Hardware::ChipType chipType() const { return chipType_; }
  // Entries the table holds at most.
  U32 capacity() const { return capacity_; }

  // The table.
  U32 entryCount() const { return entryCount_; }
  std::optional<SimMacEntry> entry(const Ovix::EthAddr& mac, U16 vsi) const;
  std::optional<U32> indexOf(const Ovix::EthAddr& mac, U16 vsi) const;
  // Every entry, in index order.
  std::vector<SimMacEntry> entries() const;
  // Writes an entry as the chip itself would (learning, or a test building a table); false
  // when the table is full.
  bool entryIs(const SimMacEntry& entry);
  void entryDel(const Ovix::EthAddr& mac, U16 vsi);
  void entryDelAll();

  // Register writes, in order, and the last value written to each address.
  const std::vector<RegisterWrite>& registerWrites() const { return registerWrites_; }
  std::optional<U32> registerValue(U32 address) const;
  U32 agingPasses() const { return agingPasses_; }
  // The OLP-enable field and the flush-database access bit, and their values at every flush.
  const SimFlushDbState& flushDbState() const { return flushDbState_; }
  SimFlushDbState& flushDbState() { return flushDbState_; }

  // Messages executed, and those not taken; inserts lost to a full table; poll copies that
  // found no DMA memory at their address.
  U64 messagesExecuted() const { return messagesExecuted_; }
  U64 rejectedMessages() const { return rejectedMessages_; }
  U64 insertsDropped() const { return insertsDropped_; }
  U64 dmaErrors() const { return dmaErrors_; }

  // Executes the message in a ring slot and writes its response of dwcRead words there.
  void execute(U8* slot, U32 dwcWrite, U32 dwcRead);
  // Starts loading what executing the message in that slot will look up first (the key index
  // slot of a CPU request's key), so that a caller running many messages can overlap the
  // memory latency of one with the work of the messages before it. Changes nothing.
  void prefetch(U8* slot, U32 dwcWrite) const;

 private:
  // One table index: the record and whether the index holds an entry. The key is read from
  // the record, so that a full table streams 24 bytes an entry through the cache.
  struct Slot {
    SimMacEntry::Record record;
    U8 used;
    U8 reserved[3];
  };
  static_assert(sizeof(Slot) == 24);
  // A field of a record read with one 8-byte load that stays inside a table slot and inside
  // a CPU request's data: the byte the load starts at, the shift of the field's first bit in
  // the loaded word, and the field's mask.
  struct BitField {
    U32 byte;
    U32 shift;
    U64 mask;
  };
  static BitField bitFieldOf(U32 offset, U32 width);
  // Image bit n is bit n % 8 of byte n / 8, so a little-endian load keeps the bit order.
  static_assert(std::endian::native == std::endian::little);
  static U64 load(const U8* at, const BitField& f) {
    U64 word;
    std::memcpy(&word, at + f.byte, sizeof word);
    return (word >> f.shift) & f.mask;
  }
  static void store(U8* at, const BitField& f, U64 value) {
    U64 word;
    std::memcpy(&word, at + f.byte, sizeof word);
    word = (word & ~(f.mask << f.shift)) | ((value & f.mask) << f.shift);
    std::memcpy(at + f.byte, &word, sizeof word);
  }
  // The key of the record at bytes: the MAC above the VSI (SimMacEntry::keyOf).
  U64 keyOfRecord(const U8* bytes) const { return (load(bytes, macField_) << 16) | load(bytes, vsiField_); }

  void cpuRequest(U8* slot, U32 dwcRead);
  void traversal(U8* slot, U32 dwcRead);
  void registerWrite(U8* slot, U32 dwcRead);
  void agingPass();
  void reject(U8* slot, U32 dwcRead, const char* why);
  void respond(U8* slot, U32 dwcRead, U32 opcode, U32 found, U32 written);
  bool put(const SimMacEntry::Record& record, U64 key);
  void erase(U32 index);
  // Whether the index holds the entry of that key.
  bool isLive(U64 key, U32 index) const {
    return index < table_.size() && table_[index].used != 0 && keyOfRecord(table_[index].record.data()) == key;
  }

  SchanAccel::FapId fapId_;
  Hardware::ChipType chipType_;
  U32 hver_;
  U32 capacity_;
  U8 block_;
  U32 ageIndexAddress_;
  // Fields of a record, from the chip type's layouts.
  BitField isKeyField_;
  BitField commandField_;
  BitField macField_;
  BitField vsiField_;
  BitField keyField_;      // the 20 key bits a rule compares start at the VSI
  BitField payloadField_;  // the rule's payload: the record's payload field and, on chip types
                           // 3 and 4, the dynamic bit after it
  BitField dynamicField_;
  BitField ageField_;
  // The bits of a CPU request record that an entry keeps (key flag, MAC, VSI, payload, dynamic
  // bit, age status): an insert's entry is its request record under this mask.
  SimMacEntry::Record entryBits_{};

  std::vector<Slot> table_;  // by table index, up to the highest used
  // Free indexes, smallest on top (std::greater heap); indexes at or above table_.size() are
  // stale and dropped when they surface, so an erase costs no allocation and no node.
  std::vector<U32> freeBelowTop_;
  SimKeyIndex index_;  // key -> table index, checked with isLive
  U32 entryCount_ = 0;

  std::vector<RegisterWrite> registerWrites_;
  std::map<U32, U32> registerValues_;
  U32 agingPasses_ = 0;
  SimFlushDbState flushDbState_;
  U64 messagesExecuted_ = 0;
  U64 rejectedMessages_ = 0;
  U64 insertsDropped_ = 0;
  U64 dmaErrors_ = 0;
};

}  // namespace Sim
