#include "poller/VornMacPollRecordDecoder.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <utility>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "macaddr/RoutingEnabled.h"
#include "macaddr/VornFecIndex.h"
#include "platform/ringlog/RingLog.h"
#include "poller/VornMacPollTrace.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace Hardware::VornMact {
namespace {

using Bridging::EntryType;
using Hardware::Vorn::DestIdType;
using Hardware::Vorn::DestinationId;

constexpr U32 kMinSysPhyPortId = 2;
constexpr U32 kMaxSysPhyPortId = 4095;
// intfOfDest_ holds the system port ids, then the LAG ids.
constexpr U32 kFirstLagSlot = kMaxSysPhyPortId + 1;
constexpr U32 kLagBit = 0x8000;
constexpr U32 kFecIndexMask = 0x1FFFF;
constexpr U32 kSysPhyPortIdMask = 0x7FFF;
// The group bit of a MAC address field: the lowest bit of its first, highest, byte.
constexpr U64 kMulticastBit = U64{1} << 40;

constexpr U8 idTypeOf(DestIdType t) { return static_cast<U8>(t); }

// Entry types by (dynamic bit, software-programmed bit): of a local destination, and of a
// remote one (a FEC that is neither the receive FEC nor a router MAC's).
constexpr U32 entryTypeRow(bool dynamic, bool swProgrammed) { return (U32{dynamic} << 1) | U32{swProgrammed}; }
constexpr std::array<EntryType, 4> kLocalEntryTypes{EntryType::configuredStatic, EntryType::configuredStatic,
                                                    EntryType::learnedDynamic, EntryType::peerDynamic};
constexpr std::array<EntryType, 4> kRemoteEntryTypes{EntryType::remoteConfigured, EntryType::remoteConfigured,
                                                     EntryType::remoteLearned, EntryType::remoteReceived};

// The layout's names of the fields the decode reads, by Field.
constexpr std::array<std::string_view, 9> kFieldNames{
    "lemReqMffMacAddress",    "lemReqMffVsi",           "lemReqPayload",
    "lemReqPayloadFecBit",    "lemReqPayloadPolledBit", "lemReqPayloadSwProgrammedBit",
    "lemReqSaDropBit",        "lemReqPayloadIsDynamic", "lemReqAgePayloadAgeStatus"};

// Sets mac to a 48-bit MAC field value, its highest byte first: one byte swap, then a 4-byte
// and a 2-byte store, the widths at which the table's index reads an address back (a load
// across stores of other widths waits until they reach the cache).
void macAddressIs(Ovix::EthAddr& mac, U64 value) {
  static_assert(std::is_trivially_copyable_v<Ovix::EthAddr> && sizeof(Ovix::EthAddr) == 6);
  const U64 bytes = __builtin_bswap64(value << 16);
  const U32 high = static_cast<U32>(bytes);
  const U16 low = static_cast<U16>(bytes >> 32);
  U8* const to = reinterpret_cast<U8*>(&mac);
  std::memcpy(to, &high, sizeof high);
  std::memcpy(to + sizeof high, &low, sizeof low);
}

}  // namespace

Bridging::EntryType polledEntryTypeOf(EntryType written) {
  // The bits an insert of that type writes (a controller entry ages like a dynamic one).
  const bool dynamic = Bridging::isEntryTypeDynamic(written) || Bridging::isEntryTypeController(written);
  const U32 row = entryTypeRow(dynamic, MactSchanCpuRequestMacAddCmd::isSwProgrammed(written));
  return Bridging::isEntryTypeRemote(written) ? kRemoteEntryTypes[row] : kLocalEntryTypes[row];
}

constexpr VornMacPollRecordDecoder::FieldPlace VornMacPollRecordDecoder::placeOf(U32 offset, U32 width) {
  // The last whole 64-bit word of the record starts at byte 12.
  const U32 byte = std::min<U32>(offset / 8, kLemEntryBytes - 8);
  const U32 shift = offset - 8 * byte;
  if (width == 0 || shift + width > 64) return FieldPlace{};
  return FieldPlace{byte, shift, width == 64 ? ~U64{0} : (U64{1} << width) - 1};
}

template <std::size_t kColumn>
constexpr VornMacPollRecordDecoder::Places VornMacPollRecordDecoder::placesOfColumn() {
  static_assert(kFieldNames.size() == kFields);
  Places places{};
  for (std::size_t f = 0; f < kFields; ++f) {
    for (const auto& def : LayoutTable::kFields) {
      if (kFieldNames[f] == def.name) places[f] = placeOf(def.pos[kColumn].offset, def.pos[kColumn].width);
    }
  }
  return places;
}

VornMacPollRecordDecoder::VornMacPollRecordDecoder(Hardware::ChipType chipType,
                                                   const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                   const Qor::Ptr<const LagDestIdMapping>& lagDestIdMapping,
                                                   const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
                                                   const Qor::Ptr<const Routing::RoutingInfo>& routingInfo,
                                                   const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info,
                                                   const Qor::Ptr<MacFlushTable>& flushTable)
    : trace_(pollerTrace()),
      column_(0),
      vornStatus_(vornStatus),
      routerMacTable_(routerMacTable),
      routingInfo_(routingInfo),
      routing6Info_(routing6Info),
      flushTable_(flushTable),
      receiveFecIndex_(vornFecReceiveL2FecIndex(vornStatus)),
      lagIdMask_(Hardware::Vorn::lagIdMaskForMode(vornStatus->oldestFapInSystem(), vornStatus->lagMode())),
      maxLagId_(vornStatus->maxLagId()),
      intfOfDest_(kFirstLagSlot + lagIdMask_ + 1) {
  // The chip type's own layout: it stops the decode of a chip type without one, and must put
  // every field where the decode of its family reads it.
  std::array<U8, kLemEntryBytes> image{};
  const Hardware::VornMactCpuRequestRequest r(chipType, image.data(), kLemEntryBytes, false, 0);
  Places places;
  places[macAddress] = placeOf(r.lemReqMffMacAddressOffset(), r.lemReqMffMacAddressLen());
  places[vsi] = placeOf(r.lemReqMffVsiOffset(), r.lemReqMffVsiLen());
  places[payload] = placeOf(r.lemReqPayloadOffset(), r.lemReqPayloadLen());
  places[fecBit] = placeOf(r.lemReqPayloadFecBitOffset(), r.lemReqPayloadFecBitLen());
  places[polledBit] = placeOf(r.lemReqPayloadPolledBitOffset(), r.lemReqPayloadPolledBitLen());
  places[swProgrammedBit] = placeOf(r.lemReqPayloadSwProgrammedBitOffset(), r.lemReqPayloadSwProgrammedBitLen());
  places[saDropBit] = placeOf(r.lemReqSaDropBitOffset(), r.lemReqSaDropBitLen());
  places[dynamicBit] = placeOf(r.lemReqPayloadIsDynamicOffset(), r.lemReqPayloadIsDynamicLen());
  places[ageStatus] = placeOf(r.lemReqAgePayloadAgeStatusOffset(), r.lemReqAgePayloadAgeStatusLen());
  for (const FieldPlace& p : places) Qor::assertThat(p.mask != 0, "a polled record field that no 64-bit word holds");
  static constexpr std::array<Places, kColumns> kColumnPlaces = []<std::size_t... kC>(std::index_sequence<kC...>) {
    return std::array<Places, kColumns>{placesOfColumn<kC>()...};
  }(std::make_index_sequence<kColumns>());
  const S8 column = chipType <= Hardware::VornMactLayout::kMaxChipType ? LayoutTable::kColumnOfChip[chipType] : -1;
  Qor::assertThat(column >= 0 && places == kColumnPlaces[static_cast<std::size_t>(column)],
                  "a polled record layout that differs from its chip family's");
  column_ = static_cast<U8>(column);

  for (U32 id = kMinSysPhyPortId; id <= kMaxSysPhyPortId; ++id) {
    intfOfDest_[id].intf = vornStatus->intfOfSystemPhyPortId(static_cast<U16>(id));
  }
  if (lagDestIdMapping) {
    // A LAG destination is looked up by kLagDestinationBits and the LAG id under the mask.
    for (const auto& [destId, lag] : lagDestIdMapping->destIdToLag()) {
      if (destId <= kMaxSysPhyPortId) {
        intfOfDest_[destId].intf = &lag;
      } else if ((destId & ~lagIdMask_) == Hardware::Vorn::kLagDestinationBits) {
        intfOfDest_[kFirstLagSlot + (destId & lagIdMask_)].intf = &lag;
      }
    }
  }
  for (U32 a = 0; a <= AgeStatus::kMax; ++a) ageStatuses_[a] = AgeStatus(a);
}

bool VornMacPollRecordDecoder::routerInterfaceIsRouter() {
  if (!routerIsRouter_) routerIsRouter_ = routingInfo_ && routing6Info_ && routingEnabled(routingInfo_, routing6Info_);
  return *routerIsRouter_;
}

[[gnu::noinline, gnu::cold]] void VornMacPollRecordDecoder::makeRouterMacBits() {
  const std::size_t macs = routerMacTable_ ? routerMacTable_->macEntry().size() : 0;
  const std::size_t bits = std::bit_ceil(std::max<std::size_t>(64, 16 * macs));
  routerMacBitShift_ = 64 - static_cast<U32>(std::countr_zero(bits));
  routerMacBits_.assign(bits / 64, 0);
  if (macs == 0) return;
  for (const auto& [key, entry] : routerMacTable_->macEntry()) {
    const U64 bit = VornMacEntryMap<VornMacTableEntry>::hashOf(key) >> routerMacBitShift_;
    routerMacBits_[bit / 64] |= U64{1} << (bit % 64);
  }
}

std::optional<VornMacTableEntry> VornMacPollRecordDecoder::decode(const U8* record, U32 idx) {
  VornMacTableEntry e;
  if (!decodeInto(record, idx, e)) return std::nullopt;
  return e;
}

template <std::size_t kColumn, bool kTraced>
bool VornMacPollRecordDecoder::decodeOn(const U8* __restrict record, U32 idx, VornMacTableEntry& __restrict e,
                                        U64& hash) {
  static constexpr Places kP = placesOfColumn<kColumn>();
  static_assert(std::ranges::none_of(kP, [](const FieldPlace& p) { return p.mask == 0; }), "a field no word holds");
  static_assert(kP[ageStatus].mask <= AgeStatus::kMax, "an age status the table of age statuses does not hold");
  static_assert(kP[macAddress].mask == 0xFFFFFFFFFFFF, "a MAC address field of other than 48 bits");
  if constexpr (kTraced) {
    QTRACE(trace_, 9,
           " idx " << idx << " hwEntryIsPolled " << field<kP[polledBit]>(record) << " hwEntryIsDynamic "
                   << (field<kP[dynamicBit]>(record) != 0) << " hwEntryisProgrammed "
                   << (field<kP[swProgrammedBit]>(record) != 0) << " hwEntryLemPayloadFecBit "
                   << (field<kP[fecBit]>(record) != 0) << " payload: " << field<kP[Field::payload]>(record));
  }

  // Each field is stored as soon as it is read, which keeps few values in registers at a time.
  // The address is made where the entry keeps it, and read there.
  const U64 macValue = field<kP[macAddress]>(record);
  macAddressIs(e.key.mac, macValue);
  const U32 vlan = static_cast<U32>(field<kP[vsi]>(record));
  if (vlan - Bridging::VlanId::min > Bridging::VlanId::max - Bridging::VlanId::min) [[unlikely]]
    return skipVlan(vlan);
  e.key.vlanId = vlan;
  hash = VornMacEntryMap<VornMacTableEntry>::hashOfFields(macValue, vlan);
  const bool dynamic = field<kP[dynamicBit]>(record) != 0;
  const U32 typeRow = entryTypeRow(dynamic, field<kP[swProgrammedBit]>(record) != 0);
  e.entryType = kLocalEntryTypes[typeRow];
  e.hwEntryIsDynamic = dynamic;
  e.ageStatus = ageStatuses_[field<kP[ageStatus]>(record)];
  e.saDrop = field<kP[saDropBit]>(record) != 0;

  // The interface comes last, and each call on the way is the last thing its branch does but
  // for the final trace: no value is held across a call, so the common path saves no register.
  const U64 payload = field<kP[Field::payload]>(record);
  const U32 l16 = static_cast<U32>(payload & 0xFFFF);
  const U32 l19 = static_cast<U32>(payload & 0x7FFFF);
  if (field<kP[fecBit]>(record) != 0) {
    fecDestinationIs<kTraced>(e, static_cast<U32>(payload & kFecIndexMask), typeRow);
  } else if (l16 == kDropDestination) {
    e.destId = DestinationId(kDropDestination, idTypeOf(DestIdType::drop));
    e.intfName = VornMacIntfName();
  } else if ((macValue & kMulticastBit) != 0) {
    e.destId = DestinationId(l16, kMulticastIdType);
    e.intfName = VornMacIntfName();
  } else if ((payload & kLagBit) != 0) {
    const U32 lagId = lagIdMask_ & l19;
    e.destId = DestinationId(l16, idTypeOf(DestIdType::lag));
    DestIntf& lag = intfOfDest_[kFirstLagSlot + lagId];
    if (lag.intf == nullptr) [[unlikely]]
      return skipLag(lagId, e.destId);
    nameIs(e.intfName, lag);
  } else {
    const U32 id = static_cast<U32>(payload & kSysPhyPortIdMask);
    if (id - kMinSysPhyPortId > kMaxSysPhyPortId - kMinSysPhyPortId) [[unlikely]]
      return skipSysPort(l19, id);
    e.destId = DestinationId(id, idTypeOf(DestIdType::sysPort));
    DestIntf& port = intfOfDest_[id];
    if (port.intf == nullptr) [[unlikely]]
      return skipNoIntf(idx, e);
    nameIs(e.intfName, port);
  }

  if constexpr (kTraced) {
    QTRACE(trace_, 9,
           "Index = " << idx << " Dest = 0x" << std::hex << l19 << std::dec << " Intf = " << e.intfName
                      << " Vlan = " << vlan << " MAC Address = " << e.key.mac << " Age = " << e.ageStatus
                      << " Dynamic = " << dynamic << " drop = " << e.saDrop);
  }
  return true;
}

// A FEC destination: a router MAC's (the router, or the CPU while routing is off), the receive
// FEC's (the CPU), else a remote host's behind the VXLAN tunnel.
template <bool kTraced>
[[gnu::noinline]] void VornMacPollRecordDecoder::fecDestinationIs(VornMacTableEntry& e, U32 index, U32 typeRow) {
  e.destId = DestinationId(index, idTypeOf(DestIdType::fec));
  // The key's hash is made again here, so that a decode that keeps no hash makes none.
  if (mayBeRouterMac(VornMacEntryMap<VornMacTableEntry>::hashOf(e.key)) &&
      routerMacTable_->macEntry(e.key) != nullptr) {
    if constexpr (kTraced) QTRACE(trace_, 9, "Found Router MAC address for vlan: " << e.key.vlanId);
    e.intfName = routerInterfaceIsRouter() ? router_ : cpu_;
  } else if (index == receiveFecIndex_) {
    e.intfName = cpu_;
  } else {
    e.intfName = vxlan_;
    e.entryType = kRemoteEntryTypes[typeRow];
    if constexpr (kTraced) {
      QTRACE(trace_, 9, "Found Remote MAC " << e.key.mac << " pointing to FEC " << index << " entryType: " << e.entryType);
    }
  }
}

bool VornMacPollRecordDecoder::decodeInto(const U8* __restrict record, U32 idx, VornMacTableEntry& __restrict e) {
  if (trace_.enabled(9)) [[unlikely]]
    return decodeTraced(record, idx, e);
  U64 hash = 0;
  return onColumn([&]<std::size_t kColumn>() { return decodeOn<kColumn, false>(record, idx, e, hash); });
}

[[gnu::noinline, gnu::cold]] bool VornMacPollRecordDecoder::decodeTraced(const U8* __restrict record, U32 idx,
                                                                        VornMacTableEntry& __restrict e) {
  U64 hash = 0;
  return onColumn([&]<std::size_t kColumn>() { return decodeOn<kColumn, true>(record, idx, e, hash); });
}

// A fill of the polled table.
struct VornMacPollRecordDecoder::IntoFill {
  VornMacTable::EntryFiller fill;
  [[gnu::always_inline]] VornMacTableEntry& next() { return fill.next(); }
  [[gnu::always_inline]] void keep(U64 hash) { fill.keep(hash); }
  [[gnu::always_inline]] void drop() { fill.drop(); }
};
// A watched table, which takes each entry as a store.
struct VornMacPollRecordDecoder::IntoTable {
  VornMacTable* table;
  VornMacTableEntry e{};
  VornMacTableEntry& next() { return e; }
  void keep(U64) { table->macEntryIs(e); }
  void drop() {}
};

// out is copied in and out: the loop's stores into the chunk, through byte pointers, would
// otherwise make the compiler reload it at each record.
template <std::size_t kColumn, bool kTraced, class Out>
void VornMacPollRecordDecoder::decodeChunkOn(U8* __restrict chunk, U32 count, Out& out) {
  Out o = out;
  for (U32 idx = 0; idx < count; ++idx) {
    U8* const record = chunk + U64{idx} * kLemEntryBytes;
    if (isClearedRecord(record)) continue;
    U64 hash = 0;
    if (decodeOn<kColumn, kTraced>(record, idx, o.next(), hash)) {
      o.keep(hash);
    } else {
      o.drop();
    }
    // Cleared once read, while the record is at hand.
    std::memset(record, 0, kLemEntryBytes);
  }
  out = o;
}

template <class Out>
void VornMacPollRecordDecoder::decodeChunkInto(U8* chunk, U32 count, Out& out) {
  if (trace_.enabled(9)) [[unlikely]]
    return decodeChunkTraced(chunk, count, out);
  onColumn([&]<std::size_t kColumn>() { decodeChunkOn<kColumn, false>(chunk, count, out); });
}

template <class Out>
[[gnu::noinline, gnu::cold]] void VornMacPollRecordDecoder::decodeChunkTraced(U8* chunk, U32 count, Out& out) {
  onColumn([&]<std::size_t kColumn>() { decodeChunkOn<kColumn, true>(chunk, count, out); });
}

void VornMacPollRecordDecoder::decodeChunk(U8* chunk, U32 count, VornMacTable::EntryFiller& fill) {
  fill.reserve(count);
  IntoFill out{fill};
  decodeChunkInto(chunk, count, out);
  fill = out.fill;
}

void VornMacPollRecordDecoder::decodeChunk(U8* chunk, U32 count, VornMacTable& table) {
  IntoTable out{&table};
  decodeChunkInto(chunk, count, out);
}

[[gnu::noinline, gnu::cold]] void VornMacPollRecordDecoder::firstNameIs(VornMacIntfName& name, DestIntf& d) {
  d.name = VornMacIntfName(*d.intf);
  name = d.name;
}

[[gnu::noinline, gnu::cold]] bool VornMacPollRecordDecoder::skipVlan(U32 vlan) const {
  QTRACE(trace_, 2, " Ignoring out-of-range vlan " << vlan);
  RingLog::log(" Ignoring out-of-range vlan ", vlan);
  return false;
}

[[gnu::noinline, gnu::cold]] bool VornMacPollRecordDecoder::skipLag(U32 lagId, const DestinationId& destId) const {
  if (lagId > maxLagId_) {
    QTRACE(trace_, 2, " Ignoring out-of-range LagId: " << lagId);
    RingLog::log(" Ignoring out-of-range LagId ", lagId);
  } else if (flushTable_) {
    QTRACE(trace_, 6, " Enqueuing flush for stale hw lag " << lagId);
    flushTable_->flushEntryIs(FlushTableEntry{0, destId}, true);
  }
  return false;
}

[[gnu::noinline, gnu::cold]] bool VornMacPollRecordDecoder::skipSysPort(U32 l19, U32 id) const {
  QTRACE(trace_, 2, " Ignoring out-of-range SysPhyPortId: " << " Payload = " << l19 << " SysPhyPortId  = " << id);
  RingLog::log(" Ignoring out-of-range SysPhyPortId: ", " Payload = ", l19, " SysPhyPortId  = ", id);
  return false;
}

[[gnu::noinline, gnu::cold]] bool VornMacPollRecordDecoder::skipNoIntf(U32 idx, const VornMacTableEntry& e) const {
  const U32 vlan = e.key.vlanId;
  QTRACE(trace_, 2, " NULL IntfId: Index = " << idx << " Vlan = " << vlan << " MAC Address = " << e.key.mac);
  RingLog::log(" NULL IntfId: Index = ", idx, " Vlan = ", vlan, " MAC Address = ", e.key.mac);
  if (flushTable_) {
    QTRACE(trace_, 6, " Enqueuing flush for NULL IntfId with destId " << e.destId);
    flushTable_->flushEntryIs(FlushTableEntry{0, e.destId}, true);
  }
  return false;
}

}  // namespace Hardware::VornMact
