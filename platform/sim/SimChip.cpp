/*
 * Simulates a chip that executes S-channel messages in place: execute checks a message's size and
 * header and routes it to cpuRequest, traversal or registerWrite, and each path ends in respond,
 * which overwrites the message. Entries sit in table_ by index, index_ finds that index from a MAC
 * and VSI key, and freeBelowTop_ remembers freed indexes for reuse. put and erase keep the table,
 * the free indexes and the entry count in step. The constructor takes the bit positions of the
 * record fields from the chip type's layouts once, and later loads and stores use them.
 */
#include "platform/sim/SimChip.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/dmamem/DmaAllocator.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"
#include "platform/schanaccel/SchanAccelCmdRing.h"
#include "platform/schanaccel/SchanCmd.h"
#include "registers/VornMactAgeMachineCurrentIndex.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "registers/VornMactFlushDbRequest.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace Sim {
namespace {

using Hardware::VornMactCpuRequestRequest;
using Hardware::VornMactFlushDbRequest;
using SchanAccel::cmdletWord;

const Qor::TraceFacility& kTrace = Qor::traceFacility("Sim");

constexpr U32 kOpCpuRequest = 0x3c;
constexpr U32 kOpTraversal = 0x3e;
constexpr U32 kOpTraversalResponse = 0x3f;
constexpr U32 kOpRegisterWrite = 0x0d;
// Data lengths as the header carries them, without the 4 header bytes: a CPU request takes 4 + 28
// = 32 bytes (8 words), a traversal 4 + 52 = 56 bytes (14 words).
constexpr U32 kCpuRequestDataBytes = 28;
constexpr U32 kTraversalDataBytes = 52;
constexpr U32 kRecordBytes = SimMacEntry::kRecordBytes;
constexpr U32 kKeyBits = 20;

// The case for 64 is needed because shifting a U64 by its full width is undefined. lowBits(20) is
// 0xFFFFF.
constexpr U64 lowBits(U32 n) { return n >= 64 ? ~U64{0} : (U64{1} << n) - 1; }

}  // namespace

SimChip::SimChip(SchanAccel::FapId fapId, Hardware::ChipType chipType)
    : fapId_(fapId),
      chipType_(chipType),
      hver_(SchanAccel::schanCmdHver(chipType)),
      capacity_(Hardware::VornMact::lemNofEntries(chipType)),
      flushDbState_(chipType) {
  U32 address = 0;
  U8 aux = 0;
  U8 block = 0;
  Qor::assertThat(VornMactCpuRequestRequest::getSchanAddress(chipType, 0, address, aux, block, 0, 0, 0),
                  "a simulated chip needs a chip type with layouts");
  // Kept before the next call, which is handed the same block variable for another register.
  block_ = block;
  Hardware::VornMactAgeMachineCurrentIndex::getSchanAddress(chipType, 0, ageIndexAddress_, aux, block, 0, 0, 0);

  // Scratch buffers: the request and the rule built on them are asked only for field offsets and
  // lengths, not for values.
  SimMacEntry::Record record{};
  VornMactCpuRequestRequest r(chipType, record.data(), kRecordBytes, false, 0);
  std::array<U8, 32> ruleBuf{};
  VornMactFlushDbRequest rule(chipType, ruleBuf.data(), ruleBuf.size(), false, 0);
  // The MAC's three words lie in one run, word 2 lowest, so the run read as one number is
  // EthAddr::toU64.
  const U32 macOffset = r.lemReqMffMacAddressOffset();
  Qor::assertThat(r.lemReqMffMacAddressLen() == 48 && r.lemReqMffMacAddrWord2Offset() == macOffset &&
                      r.lemReqMffMacAddrWord1Offset() == macOffset + 16 && r.lemReqMffMacAddrWord0Offset() == macOffset + 32,
                  "a simulated chip needs the MAC words in one run");
  isKeyField_ = bitFieldOf(r.lemReqMffIsKeyOffset(), r.lemReqMffIsKeyLen());
  commandField_ = bitFieldOf(r.lemReqCommandOffset(), r.lemReqCommandLen());
  macField_ = bitFieldOf(macOffset, 48);
  vsiField_ = bitFieldOf(r.lemReqMffVsiOffset(), r.lemReqMffVsiLen());
  // Starts at the VSI but is 20 bits wide, so that one load yields the value a traversal compares
  // with compareKey20Data.
  keyField_ = bitFieldOf(r.lemReqMffVsiOffset(), kKeyBits);
  // As wide as the payload a flush rule can compare, while entryBits_ below keeps the payload's
  // full length.
  payloadField_ = bitFieldOf(r.lemReqPayloadOffset(), rule.comparePayloadDataLen());
  dynamicField_ = bitFieldOf(r.lemReqPayloadIsDynamicOffset(), 1);
  ageField_ = bitFieldOf(r.lemReqAgePayloadAgeStatusOffset(), r.lemReqAgePayloadAgeStatusLen());

  const std::array<std::pair<U32, U32>, 6> kept{{{r.lemReqMffIsKeyOffset(), r.lemReqMffIsKeyLen()},
                                                 {macOffset, 48},
                                                 {r.lemReqMffVsiOffset(), r.lemReqMffVsiLen()},
                                                 {r.lemReqPayloadOffset(), r.lemReqPayloadLen()},
                                                 {r.lemReqPayloadIsDynamicOffset(), 1},
                                                 {r.lemReqAgePayloadAgeStatusOffset(), r.lemReqAgePayloadAgeStatusLen()}}};
  for (const auto& [offset, width] : kept) {
    Qor::assertThat(offset + width <= 8 * kRecordBytes, "an entry field outside the record");
    // Bit 13 sets 0x20 in byte 1. Bits outside the listed fields, such as the command, stay clear
    // and are stripped from a request before it is stored.
    for (U32 bit = offset; bit < offset + width; ++bit) entryBits_[bit / 8] |= static_cast<U8>(1U << (bit % 8));
  }
}

SimChip::BitField SimChip::bitFieldOf(U32 offset, U32 width) {
  // The load ends at the slot's end at the latest; the fields near a record's end are read
  // from a word starting before them.
  constexpr U32 kLastLoadByte = std::min<U32>(sizeof(Slot), kCpuRequestDataBytes) - 8;
  // The same field is loaded from table slots and from a request's 28 data bytes, so an 8-byte
  // load must fit both. With a last load byte of 20, offset 170 gives byte min(21, 20) = 20 and
  // shift 170 - 160 = 10.
  const U32 byte = std::min(offset / 8, kLastLoadByte);
  const BitField f{byte, offset - 8 * byte, lowBits(width)};
  Qor::assertThat(f.shift + width <= 64, "a record field too wide for one load");
  return f;
}

std::optional<U32> SimChip::indexOf(const Ovix::EthAddr& mac, U16 vsi) const {
  const U64 key = SimMacEntry::keyOf(mac, vsi);
  return index_.find(key, [this](U64 k, U32 at) { return isLive(k, at); });
}

std::optional<SimMacEntry> SimChip::entry(const Ovix::EthAddr& mac, U16 vsi) const {
  const auto i = indexOf(mac, vsi);
  if (!i) return std::nullopt;
  return SimMacEntry(chipType_, table_[*i].record);
}

std::vector<SimMacEntry> SimChip::entries() const {
  std::vector<SimMacEntry> out;
  out.reserve(entryCount_);
  for (const Slot& s : table_) {
    if (s.used != 0) out.emplace_back(chipType_, s.record);
  }
  return out;
}

// Returns false only when the key is new and the table is full; a known key is overwritten even
// then.
bool SimChip::entryIs(const SimMacEntry& entry) {
  Qor::assertThat(entry.chipType() == chipType_, "an entry of another chip type");
  return put(entry.record(), entry.key());
}

void SimChip::entryDel(const Ovix::EthAddr& mac, U16 vsi) {
  if (const auto i = indexOf(mac, vsi)) erase(*i);
}

// Empties the table only: counters, register values and flushDbState_ stay as they are.
void SimChip::entryDelAll() {
  table_.clear();
  freeBelowTop_.clear();
  index_.clear();
  entryCount_ = 0;
}

std::optional<U32> SimChip::registerValue(U32 address) const {
  auto it = registerValues_.find(address);
  if (it == registerValues_.end()) return std::nullopt;
  return it->second;
}

bool SimChip::put(const SimMacEntry::Record& record, U64 key) {
  const auto live = [this](U64 k, U32 at) { return isLive(k, at); };
  // Looked up first, so that a known key keeps its index, needs no free slot and leaves
  // entryCount_ alone.
  if (const std::optional<U32> at = index_.find(key, live)) {
    table_[*at].record = record;
    return true;
  }
  U32 i;
  // erase can trim the table below indexes that are still in the heap; those are dropped here. The
  // table grows only once the heap is empty, so an index is not handed out twice.
  while (!freeBelowTop_.empty() && freeBelowTop_.front() >= table_.size()) {
    std::pop_heap(freeBelowTop_.begin(), freeBelowTop_.end(), std::greater<U32>());
    freeBelowTop_.pop_back();
  }
  if (!freeBelowTop_.empty()) {
    // The lowest free index, so that a table of n entries fills indexes 0 to n - 1.
    std::pop_heap(freeBelowTop_.begin(), freeBelowTop_.end(), std::greater<U32>());
    i = freeBelowTop_.back();
    freeBelowTop_.pop_back();
  } else if (table_.size() < capacity_) {
    i = static_cast<U32>(table_.size());
    table_.emplace_back();
  } else {
    return false;
  }
  table_[i] = Slot{record, 1, {}};
  // The slot is filled before this call because the last callback walks table_ and reports the key
  // and index of each used slot, the new one included.
  index_.assign(key, i, live, [this](auto&& fn) {
    for (U32 at = 0; at < table_.size(); ++at) {
      if (table_[at].used != 0) fn(keyOfRecord(table_[at].record.data()), at);
    }
  });
  ++entryCount_;
  return true;
}

// Frees slot i, which must be in use, then trims unused slots off the end. With slots 0 to 3 and 2
// already free, erasing 3 leaves a table of 2 slots, while 2 and 3 stay in the heap until put
// drops them. index_ is not told, so its lookups depend on the isLive check they are given.
void SimChip::erase(U32 i) {
  --entryCount_;
  table_[i].used = 0;
  freeBelowTop_.push_back(i);
  std::push_heap(freeBelowTop_.begin(), freeBelowTop_.end(), std::greater<U32>());
  while (!table_.empty() && table_.back().used == 0) table_.pop_back();
}

void SimChip::execute(U8* slot, U32 dwcWrite, U32 dwcRead) {
  ++messagesExecuted_;
  if (dwcWrite == 0 || dwcWrite * 4 > SchanAccel::SchanAccelCmdRing::kSlotBytes) {
    return reject(slot, dwcRead, "message size");
  }
  // Decoded with this chip type's header version. A header filled for the other version shows its
  // block moved by one bit: 5 << 20 read at bit 19 gives 10, which then fails the block check.
  const SchanAccel::CmdletHeader h = SchanAccel::decodeCmdletHeader(slot, hver_);
  if (h.block != block_) return reject(slot, dwcRead, "block");
  if (h.opcode == kOpCpuRequest && h.dataLen == kCpuRequestDataBytes && dwcWrite * 4 >= 4 + kCpuRequestDataBytes) {
    return cpuRequest(slot, dwcRead);
  }
  if (h.opcode == kOpTraversal && h.dataLen == kTraversalDataBytes && dwcWrite * 4 >= 4 + kTraversalDataBytes) {
    return traversal(slot, dwcRead);
  }
  // Three words are needed, header, address and value, though the data length counts 4 bytes.
  if (h.opcode == kOpRegisterWrite && h.dataLen == 4 && dwcWrite >= 3) return registerWrite(slot, dwcRead);
  reject(slot, dwcRead, "opcode or data length");
}

// Repeats the tests by which execute chooses cpuRequest, so that a key is read only from a message
// that holds one. Has to run before execute, whose response replaces the message.
void SimChip::prefetch(U8* slot, U32 dwcWrite) const {
  if (dwcWrite * 4 < 4 + kCpuRequestDataBytes || dwcWrite * 4 > SchanAccel::SchanAccelCmdRing::kSlotBytes) return;
  const SchanAccel::CmdletHeader h = SchanAccel::decodeCmdletHeader(slot, hver_);
  if (h.block != block_ || h.opcode != kOpCpuRequest || h.dataLen != kCpuRequestDataBytes) return;
  index_.prefetch(keyOfRecord(slot + 4));
}

// The request's record is read with the chip type's field positions, taken once from its
// layouts; the entry is the request record under entryBits_, which is what SimMacEntry::of
// builds from the decoded fields.
void SimChip::cpuRequest(U8* slot, U32 dwcRead) {
  const U8* data = slot + 4;
  if (load(data, isKeyField_) != 1) return reject(slot, dwcRead, "CPU request without its key flag");
  const U64 key = keyOfRecord(data);
  switch (load(data, commandField_)) {
    case 1: {
      SimMacEntry::Record record;
      for (U32 i = 0; i < kRecordBytes; ++i) record[i] = data[i] & entryBits_[i];
      // A dropped insert gets the same response as a stored one; insertsDropped_ and the trace are
      // what tell them apart.
      if (!put(record, key)) {
        ++insertsDropped_;
        QTRACE(kTrace, 1, "SimChip " << fapId_ << ": table full, insert of " << Ovix::EthAddr::fromU64(key >> 16)
                                     << " vsi " << (key & 0xFFFF) << " dropped");
      }
      break;
    }
    case 0:
      // Deleting a key the table does not hold changes nothing and is answered like any other
      // delete.
      if (const auto i = index_.find(key, [this](U64 k, U32 at) { return isLive(k, at); })) erase(*i);
      break;
    default:
      return reject(slot, dwcRead, "CPU request command");
  }
  respond(slot, dwcRead, kOpCpuRequest + 1, 0, 0);
}

void SimChip::traversal(U8* slot, U32 dwcRead) {
  if (cmdletWord(slot, 1) != VornMactFlushDbRequest::tableWidth(chipType_, 0)) {
    return reject(slot, dwcRead, "traversal rule width");
  }
  // The rule starts at word 2, after the header and the width word; words 10 to 13 carry the copy
  // address, its room in entries and the index range.
  VornMactFlushDbRequest rule(chipType_, slot + 8, kTraversalDataBytes, true, 0);
  const U64 payloadMask = payloadField_.mask;
  const bool valid = rule.compareValid() != 0;
  const U64 keyData = rule.compareKey20Data();
  // A set bit in a compare mask means "ignore", hence the inversion: a mask of 0xFFFFF leaves no
  // bit to compare and matches every key.
  const U64 keyCare = ~U64{rule.compareKey20Mask()} & lowBits(kKeyBits);
  const U64 payloadData = rule.comparePayloadData();
  const U64 payloadCare = ~rule.comparePayloadMask() & payloadMask;
  // The simulated chip sees no traffic, so no entry has its accessed bit set.
  const bool accessedSelects = (rule.compareAccessedData() & ~rule.compareAccessedMask() & 1) == 0;
  const bool drop = rule.actionDrop() != 0;
  const U64 transplantData = rule.actionTransplantPayloadData();
  // Here a set bit means "write", the opposite of the compare masks.
  const U64 transplantMask = rule.actionTransplantPayloadMask() & payloadMask;
  U32 dma = cmdletWord(slot, 10);
  const U32 maxEntries = cmdletWord(slot, 11);
  const U32 idxCurrent = cmdletWord(slot, 12);
  const U32 idxEnd = cmdletWord(slot, 13);

  // The copy area is looked up once when it lies in one DMA block, else record by record, so
  // that an area running past its block still gets the records that fit.
  U8* const area =
      dma != 0 && maxEntries != 0 ? DmaMem::dmaAllocator()->hostAddress(dma, U64{maxEntries} * kRecordBytes) : nullptr;
  U32 found = 0;
  U32 written = 0;
  // Reported for every drop traversal, even when the rule is not valid or selects nothing.
  if (drop) flushDbState_.flushTraversalIs(idxCurrent, idxEnd);
  if (valid && accessedSelects) {
    const U32 top = std::min<U64>(idxCurrent, table_.size());
    // Covers idxEnd up to, but not including, idxCurrent. The size is tested again on each turn
    // because erase may trim the table during the walk.
    for (U32 i = idxEnd; i < top && i < table_.size(); ++i) {
      U8* r = table_[i].record.data();
      if (table_[i].used == 0 || ((load(r, keyField_) ^ keyData) & keyCare) != 0) continue;
      const U64 payload = load(r, payloadField_);
      if (((payload ^ payloadData) & payloadCare) != 0) continue;
      ++found;
      // found counts every match, written only those copied, so found exceeds written when the
      // area is too small or absent. The actions below apply to uncopied matches too.
      if (dma != 0 && written < maxEntries) {
        U8* to = area != nullptr ? area + U64{written} * kRecordBytes
                                 : DmaMem::dmaAllocator()->hostAddress(U64{dma} + U64{written} * kRecordBytes, kRecordBytes);
        if (to == nullptr) {
          // Nothing more of this traversal reaches memory.
          ++dmaErrors_;
          QTRACE(kTrace, 1, "SimChip " << fapId_ << ": poll area 0x" << std::hex << dma << std::dec << " not in DMA memory");
          dma = 0;
        } else {
          // The copy comes before the drop or transplant, so memory receives the entry as it was
          // when it matched.
          std::memcpy(to, r, kRecordBytes);
          ++written;
        }
      }
      if (drop) {
        erase(i);
      } else if (transplantMask != 0) {
        // Payload 0x12 with data 0x05 under mask 0x0F becomes 0x15.
        store(r, payloadField_, (payload & ~transplantMask) | (transplantData & transplantMask));
      }
    }
  }
  respond(slot, dwcRead, kOpTraversalResponse, found, written);
}

void SimChip::registerWrite(U8* slot, U32 dwcRead) {
  const U32 address = cmdletWord(slot, 1);
  const U32 value = cmdletWord(slot, 2);
  registerWrites_.push_back(RegisterWrite{address, value});
  registerValues_[address] = value;
  flushDbState_.registerWriteIs(address, value);
  // The write itself triggers the pass, whatever its value.
  if (address == ageIndexAddress_) agingPass();
  respond(slot, dwcRead, kOpRegisterWrite + 1, 0, 0);
}

// Each pass lowers a dynamic entry's age by one and removes it once the age is already 0: an entry
// at age 2 survives two passes and goes in the third. Entries without the dynamic bit do not age.
void SimChip::agingPass() {
  ++agingPasses_;
  for (U32 i = static_cast<U32>(table_.size()); i-- > 0;) {
    // Removing an entry can trim several slots: with slot 1 unused, erasing slot 2 shrinks the
    // table to 1, and index 1 now lies past its end.
    if (i >= table_.size() || table_[i].used == 0) continue;
    U8* r = table_[i].record.data();
    if (load(r, dynamicField_) == 0) continue;
    const U64 age = load(r, ageField_);
    if (age == 0) {
      erase(i);
    } else {
      store(r, ageField_, age - 1);
    }
  }
}

// Every caller rejects before changing the table or a register. The trace reads word 0 first,
// since respond zeroes the slot.
void SimChip::reject(U8* slot, U32 dwcRead, const char* why) {
  ++rejectedMessages_;
  QTRACE(kTrace, 1, "SimChip " << fapId_ << ": message rejected (" << why << "), word 0 0x" << std::hex
                               << cmdletWord(slot, 0) << std::dec);
  respond(slot, dwcRead, 0, 0, 0);
}

void SimChip::respond(U8* slot, U32 dwcRead, U32 opcode, U32 found, U32 written) {
  const U32 shift = hver_ == 3 ? 20 : 19;
  // The length leaves out the header word: dwcRead 3 gives 8 bytes, for found and written. With
  // dwcRead 1 only the header is sent and both counts are cut off.
  const U32 dataBytes = dwcRead > 1 ? (dwcRead - 1) * 4 : 0;
  std::array<U32, SchanAccel::SchanAccelCmdRing::kMaxResponseWords> words{};
  words[0] = (opcode << 26) | (U32{block_} << shift) | ((dataBytes & 0x7F) << 7);
  words[1] = found;
  words[2] = written;
  SchanAccel::SchanAccelCmdRing::slotResponseIs(slot, words.data(), std::min<U32>(dwcRead, words.size()));
}

}  // namespace Sim
