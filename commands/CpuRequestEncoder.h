// The CPU request message built in registers: the header word and the record's five words,
// each field ORed in at the constant place the record layout's field table gives for the chip
// type's column, and each word stored once into the slot. It serves the chip types that have a
// record layout, on core 0; encode answers false for anything else, which the caller then fills
// through the layout's checked views.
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
// An insert as the fill reads it: its entry type, from which constant tables give the dynamic
// and software-programmed bits and whether the entry ages, and the age status of the oldest
// chip's FAP type.
struct Insert {
  Bridging::EntryType entryType;
  U8 age;
};
struct Request {
  const Ovix::EthAddr& mac;
  U32 vlanId;
  const Hardware::Vorn::DestinationId& destId;
  bool insertKind;       // the command field: 1 for an insert, 0 for a delete
  const Insert* insert;  // null for a delete
};

using Table = Hardware::VornMactLayout::CpuRequestRequestTable;
template <std::size_t kColumn>
using RecordWords = Hardware::VornMactLayout::FieldWords<Table, kColumn, 5>;
using DestIdType = Hardware::Vorn::DestIdType;
constexpr U8 idTypeOf(DestIdType t) { return static_cast<U8>(t); }

// Per chip type: the record layout's column (-1 for none) and the header word.
struct FastChip {
  S8 column;
  U32 header;
};
constexpr std::array<FastChip, Hardware::VornMactLayout::kMaxChipType + 1> makeFastChips() {
  std::array<FastChip, Hardware::VornMactLayout::kMaxChipType + 1> chips{};
  for (U32 t = 0; t < chips.size(); ++t) {
    const S8 column = Table::kColumnOfChip[t];
    chips[t] = FastChip{column, column < 0 ? 0
                                           : SchanAccel::cmdletHeaderWord(SchanAccel::schanCmdHver(t),
                                                                          kOpcode,
                                                                          Hardware::VornMactLayout::schanBlockOf(t),
                                                                          kDataBytes)};
  }
  return chips;
}
inline constexpr auto kFastChips = makeFastChips();

// The payload's flag bits per destination class, with the drop class's whole payload, and the
// class of each id type.
enum DestClass : U8 { kDropClass, kFecClass, kLagClass, kPortClass, kDestClasses };
template <std::size_t kColumn>
constexpr std::array<RecordWords<kColumn>, kDestClasses> makeDestFlags() {
  std::array<RecordWords<kColumn>, kDestClasses> flags{};
  flags[kDropClass].template orIs<88>(kDropPayload);  // the drop destination's payload
  flags[kDropClass].template orIs<98>(1);             // lemReqSaDropBit
  flags[kFecClass].template orIs<89>(1);   // lemReqPayloadFecBit
  flags[kLagClass].template orIs<90>(3);   // lemReqPayloadHwLagBits
  flags[kLagClass].template orIs<94>(1);   // lemReqPayloadSysportBit
  flags[kPortClass].template orIs<94>(1);
  return flags;
}
template <std::size_t kColumn>
inline constexpr auto kDestFlags = makeDestFlags<kColumn>();
// The words in which any class has a flag bit: only those are read from the table.
template <std::size_t kColumn>
constexpr U32 destFlagWords() {
  U32 mask = 0;
  for (const auto& flags : kDestFlags<kColumn>) {
    for (U32 i = 0; i < flags.words().size(); ++i) mask |= flags.word(i) != 0 ? 1U << i : 0;
  }
  return mask;
}
constexpr std::array<U8, 256> makeDestClassOfIdType() {
  std::array<U8, 256> classes{};
  classes.fill(kPortClass);
  classes[idTypeOf(DestIdType::drop)] = kDropClass;
  classes[idTypeOf(DestIdType::fec)] = kFecClass;
  classes[idTypeOf(DestIdType::lag)] = kLagClass;
  return classes;
}
inline constexpr auto kDestClassOfIdType = makeDestClassOfIdType();

// The insert's bits per entry type: the dynamic (a dynamic or controller entry) and
// software-programmed bits, and the age status field all ones where the entry ages (any but a
// configured one); all three lie in words 3 and 4.
inline constexpr U32 kInsertFirstWord = 3;
struct InsertBits {
  U32 words[2];
  U32 ageMask;  // of word 4
};
template <std::size_t kColumn>
constexpr std::array<InsertBits, 256> makeInsertBits() {
  static_assert(RecordWords<kColumn>::template place<91>().offset / 32 >= kInsertFirstWord);
  static_assert(RecordWords<kColumn>::template place<93>().offset / 32 >= kInsertFirstWord);
  static_assert(RecordWords<kColumn>::template place<78>().offset / 32 == kInsertFirstWord + 1);
  std::array<InsertBits, 256> bits{};
  for (U32 t = 0; t < bits.size(); ++t) {
    const auto type = static_cast<Bridging::EntryType>(t);
    RecordWords<kColumn> w;
    w.template orIs<91>(Bridging::entryTypeHas(type, Bridging::kEntryTypeDynamic | Bridging::kEntryTypeController));
    w.template orIs<93>(type != Bridging::EntryType::learnedDynamic && type != Bridging::EntryType::remoteLearned);
    RecordWords<kColumn> age;
    age.template orIs<78>(Bridging::isEntryTypeConfigured(type) ? 0 : 7);
    bits[t] = InsertBits{{w.word(kInsertFirstWord), w.word(kInsertFirstWord + 1)}, age.word(kInsertFirstWord + 1)};
  }
  return bits;
}
template <std::size_t kColumn>
inline constexpr auto kInsertBits = makeInsertBits<kColumn>();

[[gnu::always_inline]] inline void storeU64(U8* to, U64 value) { std::memcpy(to, &value, sizeof value); }
// The address as one number, first byte highest: one load and a byte swap.
[[gnu::always_inline]] inline U64 macValue(const Ovix::EthAddr& mac) {
  static_assert(sizeof(Ovix::EthAddr) == 6 && std::is_trivially_copyable_v<Ovix::EthAddr>);
  if constexpr (std::endian::native == std::endian::little) {
    // Two loads straight into registers: one 6-byte copy would go through the stack and read
    // back a word that two smaller stores wrote, which the store buffer cannot forward.
    const U8* bytes = reinterpret_cast<const U8*>(&mac);
    U32 first = 0;
    U16 last = 0;
    std::memcpy(&first, bytes, sizeof first);
    std::memcpy(&last, bytes + 4, sizeof last);
    return __builtin_bswap64(U64{first} | (U64{last} << 32)) >> 16;
  } else {
    return mac.toU64();
  }
}

template <std::size_t kColumn>
[[gnu::always_inline]] inline void encodeOn(U8* buf, U32 header, const Request& r) {
  const U8 destClass = kDestClassOfIdType[r.destId.idType()];
  RecordWords<kColumn> w;
  w.template orIs<80>(1);  // lemReqMffIsKey
  w.template orIs<81>(macValue(r.mac));  // lemReqMffMacAddress: word 0 highest, word 2 lowest
  w.template orIs<86>(static_cast<U16>(r.vlanId));  // lemReqMffVsi
  w.template orIs<79>(r.insertKind ? 1 : 0);  // lemReqCommand
  // The destination's value, but none for the drop class, whose payload its flags hold: a mask
  // rather than a branch.
  w.template orIs<88>(U64{r.destId.value()} & (U64{0} - U64{destClass != kDropClass}));
  w.template orWordsIs<destFlagWords<kColumn>()>(kDestFlags<kColumn>[destClass]);
  w.template orIs<99>(1);  // lemReqSelf
  if (r.insert) {
    // lemReqPayloadIsDynamic, lemReqPayloadSwProgrammedBit and lemReqAgePayloadAgeStatus
    const InsertBits& bits = kInsertBits<kColumn>[Bridging::entryTypeValue(r.insert->entryType)];
    constexpr U32 kAgeShift = RecordWords<kColumn>::template place<78>().offset % 32;
    w.orWordIs(kInsertFirstWord, bits.words[0]);
    w.orWordIs(kInsertFirstWord + 1, bits.words[1] | ((U32{r.insert->age} << kAgeShift) & bits.ageMask));
  }
  // Straight from registers into the slot: a copy through a local array would store the words
  // twice and read them back before they reach the store buffer's end.
  if constexpr (std::endian::native == std::endian::little) {
    storeU64(buf, U64{header} | (U64{w.word(0)} << 32));
    storeU64(buf + 8, U64{w.word(1)} | (U64{w.word(2)} << 32));
    storeU64(buf + 16, U64{w.word(3)} | (U64{w.word(4)} << 32));
    storeU64(buf + 24, 0);
  } else {
    const U32 message[] = {header, w.word(0), w.word(1), w.word(2), w.word(3), w.word(4), 0, 0};
    for (U32 i = 0; i < kMessageWords; ++i) SchanAccel::cmdletWordIs(buf, i, message[i]);
  }
}
// Writes the 32-byte message at buf; false, writing nothing, for a chip type without a
// record layout or a core other than 0.
[[gnu::always_inline]] inline bool encode(U8* buf, Hardware::ChipType chipType, U8 coreId, const Request& r) {
  // One compare for both: a core other than 0 puts the number beyond every chip type.
  if ((U64{coreId} << 32 | chipType) >= kFastChips.size()) [[unlikely]]
    return false;
  const FastChip& chip = kFastChips[chipType];
  switch (chip.column) {
    case 0: encodeOn<0>(buf, chip.header, r); return true;
    case 1: encodeOn<1>(buf, chip.header, r); return true;
    default: return false;
  }
}

}  // namespace CpuRequestEncoder
}  // namespace Hardware::VornMact
