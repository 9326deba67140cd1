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

#include "platform/ovix/EthAddr.h"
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
struct Request {
  const Ovix::EthAddr& mac;
  U32 vlanId;
  const Hardware::Vorn::DestinationId& destId;
  bool insertKind;                   // the command field: 1 for an insert, 0 for a delete
  const InsertFields* insertFields;  // null for a delete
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

// The payload's flag bits per destination class, and the class of each id type.
enum DestClass : U8 { kDropClass, kFecClass, kLagClass, kPortClass, kDestClasses };
template <std::size_t kColumn>
constexpr std::array<RecordWords<kColumn>, kDestClasses> makeDestFlags() {
  std::array<RecordWords<kColumn>, kDestClasses> flags{};
  flags[kDropClass].template orIs<98>(1);  // lemReqSaDropBit
  flags[kFecClass].template orIs<89>(1);   // lemReqPayloadFecBit
  flags[kLagClass].template orIs<90>(3);   // lemReqPayloadHwLagBits
  flags[kLagClass].template orIs<94>(1);   // lemReqPayloadSysportBit
  flags[kPortClass].template orIs<94>(1);
  return flags;
}
template <std::size_t kColumn>
inline constexpr auto kDestFlags = makeDestFlags<kColumn>();
constexpr std::array<U8, 256> makeDestClassOfIdType() {
  std::array<U8, 256> classes{};
  classes.fill(kPortClass);
  classes[idTypeOf(DestIdType::drop)] = kDropClass;
  classes[idTypeOf(DestIdType::fec)] = kFecClass;
  classes[idTypeOf(DestIdType::lag)] = kLagClass;
  return classes;
}
inline constexpr auto kDestClassOfIdType = makeDestClassOfIdType();

[[gnu::always_inline]] inline void storeU64(U8* to, U64 value) { std::memcpy(to, &value, sizeof value); }

template <std::size_t kColumn>
[[gnu::always_inline]] inline void encodeOn(U8* buf, U32 header, const Request& r) {
  const U8 destClass = kDestClassOfIdType[r.destId.idType()];
  RecordWords<kColumn> w;
  w.template orIs<80>(1);  // lemReqMffIsKey
  w.template orIs<84>(r.mac.word(2));
  w.template orIs<83>(r.mac.word(1));
  w.template orIs<82>(r.mac.word(0));
  w.template orIs<86>(static_cast<U16>(r.vlanId));  // lemReqMffVsi
  w.template orIs<79>(r.insertKind ? 1 : 0);  // lemReqCommand
  w.template orIs<88>(destClass == kDropClass ? kDropPayload : U64{r.destId.value()});
  w.orIs(kDestFlags<kColumn>[destClass]);
  w.template orIs<99>(1);  // lemReqSelf
  if (r.insertFields) {
    w.template orIs<91>(r.insertFields->isDynamic);     // lemReqPayloadIsDynamic
    w.template orIs<78>(r.insertFields->ageStatus);     // lemReqAgePayloadAgeStatus
    w.template orIs<93>(r.insertFields->swProgrammed);  // lemReqPayloadSwProgrammedBit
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
  if (chipType >= kFastChips.size() || coreId != 0) [[unlikely]]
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
