// The CPU request message built in registers: the header word and the record's five words as
// four 64-bit words, each field ORed in at the constant place the record layout's field table
// gives for the chip type's column, and each word stored once into the slot. What depends only
// on the chip type, the destination's class, the kind, the entry type and the oldest chip's
// FAP type comes from constant tables built from the same field places; the tables have
// internal linkage, so that a fill addresses them directly. It serves the chip types that have
// a record layout, on core 0 (firstWordOf), and refuses an insert that the checks stop; the
// caller fills anything else through the layout's checked views.
//
// Every field lands on bits still 0 when the checked path writes it too (a destination value
// fits 17 bits, below every flag bit of the payload, and an insert's fields that may be 0 lie
// above those bits), so the bytes are the checked path's.
#pragma once

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "platform/ovix/EthAddr.h"
#include "platform/state/BridgingEntryType.h"
#include "platform/schanaccel/SchanCmd.h"
#include "platform/vorn/DestinationId.h"
#include "registers/FieldWords.h"
#include "registers/VornMactCpuRequestRequest.h"

namespace Hardware::VornMact {

namespace CpuRequestEncoder {

inline constexpr U32 kOpcode = 0x3c;
inline constexpr U32 kMessageWords = 8;
inline constexpr U16 kDataBytes = 28;
inline constexpr U64 kDropPayload = 1933;

// What an insert adds to the record.
struct InsertFields {
  U32 isDynamic;
  U32 ageStatus;
  U32 swProgrammed;
};
// The address with two zero bytes after it, on an 8-byte boundary: a fill reads it with one
// load.
struct alignas(8) MacWord {
  Ovix::EthAddr mac;
  U16 zero = 0;
};
static_assert(sizeof(MacWord) == 8 && std::is_trivially_copyable_v<MacWord>);
struct Request {
  const MacWord& mac;
  U32 vlanId;
  const Hardware::Vorn::DestinationId& destId;
};

using Table = Hardware::VornMactLayout::CpuRequestRequestTable;
// The message as 64-bit words: word 0 holds the header word in its low half and the record
// from its bit 32 on, so that the record's 160 bits end with word 2; word 3 is 0.
inline constexpr U32 kRecordBit = 32;
template <std::size_t kColumn>
using MessageWords = Hardware::VornMactLayout::FieldWords<Table, kColumn, 3, U64, kRecordBit>;
using DestIdType = Hardware::Vorn::DestIdType;
constexpr U8 idTypeOf(DestIdType t) { return static_cast<U8>(t); }

// The bits every record has: the key flag (lemReqMffIsKey) and lemReqSelf.
template <std::size_t kColumn>
constexpr MessageWords<kColumn> makeFixed() {
  MessageWords<kColumn> w;
  w.template orIs<80>(1);
  w.template orIs<99>(1);
  return w;
}

// Per chip type: message word 0 without the address, that is the header word and the key
// flag; 0 for a chip type without a record layout.
constexpr std::array<U64, Hardware::VornMactLayout::kMaxChipType + 1> makeFirstWords() {
  std::array<U64, Hardware::VornMactLayout::kMaxChipType + 1> words{};
  for (U32 t = 0; t < words.size(); ++t) {
    const S8 column = Table::kColumnOfChip[t];
    if (column < 0) continue;
    const U64 fixed = column == 0 ? makeFixed<0>().word(0) : makeFixed<1>().word(0);
    words[t] = fixed | SchanAccel::cmdletHeaderWord(SchanAccel::schanCmdHver(t), kOpcode,
                                                    Hardware::VornMactLayout::schanBlockOf(t), kDataBytes);
  }
  return words;
}
static constexpr auto kFirstWords = makeFirstWords();
// The column follows from the chip type: chip types below this one have column 0.
inline constexpr U32 kFirstChipTypeOfColumn1 = 5;
constexpr bool columnsFollowChipTypes() {
  for (U32 t = 0; t < kFirstWords.size(); ++t) {
    const S8 column = Table::kColumnOfChip[t];
    if ((column >= 0) != (kFirstWords[t] != 0)) return false;
    if (column >= 0 && column != (t >= kFirstChipTypeOfColumn1 ? 1 : 0)) return false;
  }
  return true;
}
static_assert(columnsFollowChipTypes());

// The word that holds an insert's own fields, and a bit of it that no record sets (the last bit
// of unusedChunk), which marks an insert the encoder refuses.
inline constexpr U32 kInsertWord = 2;
inline constexpr U64 kRefusedMark = U64{1} << 63;
template <std::size_t kColumn>
constexpr bool isRefusedMarkUnused() {
  MessageWords<kColumn> unused;
  unused.template orIs<135>(Hardware::VornMactLayout::largestOf(MessageWords<kColumn>::template place<135>().width));
  return (unused.word(kInsertWord) & kRefusedMark) != 0;
}
static_assert(isRefusedMarkUnused<0>() && isRefusedMarkUnused<1>());

// Per destination class, for an insert or a delete: words 1 and 2 with the payload's flag bits
// (and the drop class's whole payload), the command and the fixed bits beyond word 0; the mask
// that keeps the destination's value (none for the drop class, whose payload its flags hold);
// and the bits of an insert's word (kInsertWords) that the class refuses: the refused mark, and
// for the drop class the dynamic bit, since a dynamic entry must not have that destination.
enum DestClass : U8 { kDropClass, kFecClass, kLagClass, kPortClass, kDestClasses };
struct DestRow {
  U64 words[2];  // words 1 and 2
  U64 valueMask;
  U64 refusedInsertBits;
};
template <std::size_t kColumn, bool kInsert>
constexpr std::array<DestRow, kDestClasses> makeDestRows() {
  std::array<MessageWords<kColumn>, kDestClasses> flags{};
  flags[kDropClass].template orIs<88>(kDropPayload);  // the drop destination's payload
  flags[kDropClass].template orIs<98>(1);             // lemReqSaDropBit
  flags[kFecClass].template orIs<89>(1);   // lemReqPayloadFecBit
  flags[kLagClass].template orIs<90>(3);   // lemReqPayloadHwLagBits
  flags[kLagClass].template orIs<94>(1);   // lemReqPayloadSysportBit
  flags[kPortClass].template orIs<94>(1);
  std::array<DestRow, kDestClasses> rows{};
  for (U32 c = 0; c < kDestClasses; ++c) {
    if (flags[c].word(0) != 0) throw "a destination flag lies in word 0";
    flags[c].orIs(makeFixed<kColumn>());
    flags[c].template orIs<79>(kInsert ? 1 : 0);  // lemReqCommand
    if (flags[c].word(0) != makeFixed<kColumn>().word(0)) throw "the command lies in word 0";
    MessageWords<kColumn> dynamic;
    dynamic.template orIs<91>(1);  // lemReqPayloadIsDynamic
    rows[c] = DestRow{{flags[c].word(1), flags[c].word(2)}, c == kDropClass ? 0 : ~U64{0},
                      !kInsert ? 0 : kRefusedMark | (c == kDropClass ? dynamic.word(kInsertWord) : 0)};
  }
  return rows;
}
constexpr std::array<U8, 256> makeDestClassOfIdType() {
  std::array<U8, 256> classes{};
  classes.fill(kPortClass);
  classes[idTypeOf(DestIdType::drop)] = kDropClass;
  classes[idTypeOf(DestIdType::fec)] = kFecClass;
  classes[idTypeOf(DestIdType::lag)] = kLagClass;
  return classes;
}
// The class's row per id type, each member of the row an array of its own, so that a fill
// finds each member with the id type as a scaled index and the array's place as a constant
// displacement from one base.
struct DestRowsByIdType {
  std::array<U64, 256> words1;
  std::array<U64, 256> words2;
  std::array<U64, 256> valueMask;
  std::array<U64, 256> refusedInsertBits;
};
template <std::size_t kColumn, bool kInsert>
constexpr DestRowsByIdType makeDestRowsByIdType() {
  const auto rows = makeDestRows<kColumn, kInsert>();
  const auto classes = makeDestClassOfIdType();
  DestRowsByIdType byIdType{};
  for (U32 t = 0; t < classes.size(); ++t) {
    const DestRow& row = rows[classes[t]];
    byIdType.words1[t] = row.words[0];
    byIdType.words2[t] = row.words[1];
    byIdType.valueMask[t] = row.valueMask;
    byIdType.refusedInsertBits[t] = row.refusedInsertBits;
  }
  return byIdType;
}
template <std::size_t kColumn, bool kInsert>
static constexpr auto kDestRowsByIdType = makeDestRowsByIdType<kColumn, kInsert>();

// The age status of a fresh entry that ages, by the FAP type of the oldest chip in the system;
// 0 for a FAP type that has none.
inline constexpr std::array<U8, 5> kAgeOfFapType{0, 3, 0, 7, 7};

// An insert's bits of word 2 per entry type and FAP type of the oldest chip: the dynamic (a
// dynamic or controller entry) and software-programmed bits, and the age status where the entry
// ages (any but a configured one); the refused mark for a FAP type without an age. The rows are
// 8 wide, so that the entry type and the FAP type make one index with one scaled add.
inline constexpr U32 kInsertWordsFapTypes = 8;
static_assert(kAgeOfFapType.size() <= kInsertWordsFapTypes);
using InsertWords = std::array<std::array<U64, kInsertWordsFapTypes>, 256>;
template <std::size_t kColumn>
constexpr InsertWords makeInsertWords() {
  using W = MessageWords<kColumn>;
  static_assert(W::template wordOf<91>() == kInsertWord && W::template wordOf<93>() == kInsertWord &&
                W::template wordOf<78>() == kInsertWord);
  InsertWords words{};
  for (U32 t = 0; t < words.size(); ++t) {
    for (U32 f = 0; f < kInsertWordsFapTypes; ++f) {
      const U8 age = f < kAgeOfFapType.size() ? kAgeOfFapType[f] : 0;
      const auto type = static_cast<Bridging::EntryType>(t);
      W w;
      w.template orIs<91>(Bridging::entryTypeHas(type, Bridging::kEntryTypeDynamic | Bridging::kEntryTypeController));
      w.template orIs<93>(type != Bridging::EntryType::learnedDynamic && type != Bridging::EntryType::remoteLearned);
      w.template orIs<78>(Bridging::isEntryTypeConfigured(type) ? 0 : age);
      if ((w.word(kInsertWord) & kRefusedMark) != 0) throw "an insert field holds the refused mark";
      words[t][f] = age == 0 ? kRefusedMark : w.word(kInsertWord);
    }
  }
  return words;
}
template <std::size_t kColumn>
static constexpr auto kInsertWords = makeInsertWords<kColumn>();

[[gnu::always_inline]] inline void storeU64(U8* to, U64 value) { std::memcpy(to, &value, sizeof value); }

// The address as one number, first byte highest, in bits 16 to 63 (kMacValueShift) and 0 below:
// one load and a byte swap.
inline constexpr U32 kMacValueShift = 16;
[[gnu::always_inline]] inline U64 macValueShifted(const MacWord& mac) {
  if constexpr (std::endian::native == std::endian::little) {
    U64 word = 0;
    std::memcpy(&word, &mac, sizeof word);
    return __builtin_bswap64(word);
  } else {
    return mac.mac.toU64() << kMacValueShift;
  }
}

// Writes the 32-byte message at buf on a chip type of the column, whose word 0 is first: an
// insert's (kInsert), with its entry type's bits and the age status, or a delete's. An insert
// that it refuses (a dynamic entry to the drop destination, an oldest chip's FAP type without
// an age) it does not write, and answers false.
template <std::size_t kColumn, bool kInsert>
[[gnu::always_inline]] inline bool encodeOn(U8* buf, U64 first, const Request& r, Bridging::EntryType entryType,
                                            U32 oldestFap) {
  using W = MessageWords<kColumn>;
  const DestRowsByIdType& dest = kDestRowsByIdType<kColumn, kInsert>;
  const U8 idType = r.destId.idType();
  U64 insertBits = 0;
  if constexpr (kInsert) {
    // lemReqPayloadIsDynamic, lemReqPayloadSwProgrammedBit and lemReqAgePayloadAgeStatus
    insertBits = kInsertWords<kColumn>[Bridging::entryTypeValue(entryType)][oldestFap];
    if ((insertBits & dest.refusedInsertBits[idType]) != 0) [[unlikely]]
      return false;
  }
  W w;
  w.orWordIs(0, first);
  w.orWordIs(1, dest.words1[idType]);
  w.orWordIs(2, dest.words2[idType]);
  // lemReqMffMacAddress: word 0 highest, word 2 lowest
  w.template orShiftedIs<81, kMacValueShift>(macValueShifted(r.mac));
  w.template orIs<86>(static_cast<U16>(r.vlanId));  // lemReqMffVsi
  w.template orIs<88>(U64{r.destId.value()} & dest.valueMask[idType]);  // lemReqPayload
  w.orWordIs(kInsertWord, insertBits);
  // Straight from registers into the slot, each word once.
  if constexpr (std::endian::native == std::endian::little) {
    storeU64(buf, w.word(0));
    storeU64(buf + 8, w.word(1));
    storeU64(buf + 16, w.word(2));
    storeU64(buf + 24, 0);
  } else {
    for (U32 i = 0; i < kMessageWords; ++i) {
      SchanAccel::cmdletWordIs(buf, i, i / 2 < 3 ? static_cast<U32>(w.word(i / 2) >> (32 * (i % 2))) : 0);
    }
  }
  return true;
}

// Message word 0 (without the address) of a chip type on core 0; 0 where the encoder does not
// serve the chip type or the core, which the caller then fills through the layout's checked
// views.
[[gnu::always_inline]] inline U64 firstWordOf(Hardware::ChipType chipType, U8 coreId) {
  if (chipType >= kFirstWords.size() || coreId != 0) [[unlikely]]
    return 0;
  return kFirstWords[chipType];
}

// Writes the 32-byte message at buf for a chip type whose word 0 firstWordOf gave; an insert
// gives its entry type and the oldest chip's FAP type, below kAgeOfFapType's size. False,
// writing nothing, for an insert that encodeOn refuses.
template <bool kInsert>
[[gnu::always_inline]] inline bool encode(U8* buf, Hardware::ChipType chipType, U64 first, const Request& r,
                                          Bridging::EntryType entryType = {}, U32 oldestFap = 0) {
  if (chipType < kFirstChipTypeOfColumn1) return encodeOn<0, kInsert>(buf, first, r, entryType, oldestFap);
  return encodeOn<1, kInsert>(buf, first, r, entryType, oldestFap);
}

}  // namespace CpuRequestEncoder
}  // namespace Hardware::VornMact
