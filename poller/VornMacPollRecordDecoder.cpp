#include "poller/VornMacPollRecordDecoder.h"

#include <algorithm>

#include "macaddr/RoutingEnabled.h"
#include "macaddr/VornFecIndex.h"
#include "platform/ringlog/RingLog.h"
#include "poller/VornMacPollTrace.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::DestIdType;
using Hardware::Vorn::DestinationId;

constexpr U32 kDestinationValues = 0x10000;
constexpr U16 kMinSysPhyPortId = 2;
constexpr U16 kMaxSysPhyPortId = 4095;
constexpr U32 kLagBit = 0x8000;
constexpr U32 kFecIndexMask = 0x1FFFF;
constexpr U32 kSysPhyPortIdMask = 0x7FFF;

constexpr U8 idTypeOf(DestIdType t) { return static_cast<U8>(t); }

Bridging::EntryType localEntryType(bool dynamic, bool swProgrammed) {
  if (!dynamic) return Bridging::EntryType::configuredStatic;
  return swProgrammed ? Bridging::EntryType::peerDynamic : Bridging::EntryType::learnedDynamic;
}

Bridging::EntryType remoteEntryType(bool dynamic, bool swProgrammed) {
  if (!dynamic) return Bridging::EntryType::remoteConfigured;
  return swProgrammed ? Bridging::EntryType::remoteReceived : Bridging::EntryType::remoteLearned;
}

}  // namespace

VornMacPollRecordDecoder::VornMacPollRecordDecoder(Hardware::ChipType chipType,
                                                   const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                   const Qor::Ptr<const LagDestIdMapping>& lagDestIdMapping,
                                                   const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
                                                   const Qor::Ptr<const Routing::RoutingInfo>& routingInfo,
                                                   const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info,
                                                   const Qor::Ptr<MacFlushTable>& flushTable)
    : chipType_(chipType),
      vornStatus_(vornStatus),
      routerMacTable_(routerMacTable),
      routingInfo_(routingInfo),
      routing6Info_(routing6Info),
      flushTable_(flushTable),
      receiveFecIndex_(vornFecReceiveL2FecIndex(vornStatus)),
      lagIdMask_(Hardware::Vorn::lagIdMaskForMode(vornStatus->oldestFapInSystem(), vornStatus->lagMode())),
      maxLagId_(vornStatus->maxLagId()),
      intfOfDest_(kDestinationValues, nullptr),
      nameOfDest_(kDestinationValues) {
  std::array<U8, kLemEntryBytes> image{};
  const Hardware::VornMactCpuRequestRequest r(chipType, image.data(), kLemEntryBytes, false, 0);
  places_[macWord0] = placeOf(r.lemReqMffMacAddrWord0Offset(), r.lemReqMffMacAddrWord0Len());
  places_[macWord1] = placeOf(r.lemReqMffMacAddrWord1Offset(), r.lemReqMffMacAddrWord1Len());
  places_[macWord2] = placeOf(r.lemReqMffMacAddrWord2Offset(), r.lemReqMffMacAddrWord2Len());
  places_[vsi] = placeOf(r.lemReqMffVsiOffset(), r.lemReqMffVsiLen());
  places_[payload] = placeOf(r.lemReqPayloadOffset(), r.lemReqPayloadLen());
  places_[fecBit] = placeOf(r.lemReqPayloadFecBitOffset(), r.lemReqPayloadFecBitLen());
  places_[polledBit] = placeOf(r.lemReqPayloadPolledBitOffset(), r.lemReqPayloadPolledBitLen());
  places_[swProgrammedBit] = placeOf(r.lemReqPayloadSwProgrammedBitOffset(), r.lemReqPayloadSwProgrammedBitLen());
  places_[saDropBit] = placeOf(r.lemReqSaDropBitOffset(), r.lemReqSaDropBitLen());
  places_[dynamicBit] = placeOf(r.lemReqPayloadIsDynamicOffset(), r.lemReqPayloadIsDynamicLen());
  places_[ageStatus] = placeOf(r.lemReqAgePayloadAgeStatusOffset(), r.lemReqAgePayloadAgeStatusLen());
  for (U32 id = kMinSysPhyPortId; id <= kMaxSysPhyPortId; ++id) {
    intfOfDest_[id] = vornStatus->intfOfSystemPhyPortId(static_cast<U16>(id));
  }
  if (lagDestIdMapping) {
    for (const auto& [destId, lag] : lagDestIdMapping->destIdToLag()) {
      if (destId < kDestinationValues) intfOfDest_[destId] = &lag;
    }
  }
}

VornMacPollRecordDecoder::FieldPlace VornMacPollRecordDecoder::placeOf(U32 offset, U32 width) {
  // The last whole 64-bit word of the record starts at byte 12.
  const U32 byte = std::min<U32>(offset / 8, kLemEntryBytes - 8);
  const U32 shift = offset - 8 * byte;
  Qor::assertThat(width >= 1 && shift + width <= 64, "a polled record field that no 64-bit word holds");
  return FieldPlace{byte, shift, width == 64 ? ~U64{0} : (U64{1} << width) - 1};
}

bool VornMacPollRecordDecoder::routerInterfaceIsRouter() {
  if (!routerIsRouter_) routerIsRouter_ = routingInfo_ && routing6Info_ && routingEnabled(routingInfo_, routing6Info_);
  return *routerIsRouter_;
}

void VornMacPollRecordDecoder::flushStale(const DestinationId& destId) {
  flushTable_->flushEntryIs(FlushTableEntry{0, destId}, true);
}

std::optional<VornMacTableEntry> VornMacPollRecordDecoder::decode(const U8* record, U32 idx) {
  VornMacTableEntry e;
  if (!decodeInto(record, idx, e)) return std::nullopt;
  return e;
}

bool VornMacPollRecordDecoder::decodeInto(const U8* __restrict record, U32 idx, VornMacTableEntry& __restrict e) {
  const Qor::TraceFacility& trace = pollerTrace();
  // Every field is read before e is written: a store to e could otherwise be taken to change
  // the field places, which would then be loaded again for each field.
  const bool dynamic = field(record, dynamicBit) != 0;
  const bool swProgrammed = field(record, swProgrammedBit) != 0;
  const bool fec = field(record, fecBit) != 0;
  const U64 payload = field(record, Field::payload);
  const U16 macWords[3] = {static_cast<U16>(field(record, macWord0)), static_cast<U16>(field(record, macWord1)),
                           static_cast<U16>(field(record, macWord2))};
  const U32 vlan = static_cast<U32>(field(record, Field::vsi));
  const U32 age = static_cast<U32>(field(record, Field::ageStatus));
  const bool saDrop = field(record, saDropBit) != 0;
  QTRACE(trace, 9,
         " idx " << idx << " hwEntryIsPolled " << field(record, polledBit) << " hwEntryIsDynamic "
                 << dynamic << " hwEntryisProgrammed " << swProgrammed << " hwEntryLemPayloadFecBit " << fec
                 << " payload: " << payload);

  e.entryType = localEntryType(dynamic, swProgrammed);
  e.hwEntryIsDynamic = dynamic;
  const Ovix::EthAddr mac = Ovix::EthAddr::fromWords(macWords[0], macWords[1], macWords[2]);
  if (vlan < Bridging::VlanId::min || vlan > Bridging::VlanId::max) {
    QTRACE(trace, 2, " Ignoring out-of-range vlan " << vlan);
    RingLog::log(" Ignoring out-of-range vlan ", vlan);
    return false;
  }
  e.key = Bridging::MacVlanPair{mac, vlan};

  const U32 l16 = static_cast<U32>(payload & 0xFFFF);
  const U32 l19 = static_cast<U32>(payload & 0x7FFFF);
  if (fec) {
    const U32 index = static_cast<U32>(payload & kFecIndexMask);
    e.destId = DestinationId(index, idTypeOf(DestIdType::fec));
    if (routerMacTable_ && routerMacTable_->macEntry(e.key) != nullptr) {
      QTRACE(trace, 9, "Found Router MAC address for vlan: " << vlan);
      e.intfName = routerInterfaceIsRouter() ? router_ : cpu_;
    } else if (index == receiveFecIndex_) {
      e.intfName = cpu_;
    } else {
      e.intfName = vxlan_;
      e.entryType = remoteEntryType(dynamic, swProgrammed);
      QTRACE(trace, 9, "Found Remote MAC " << mac << " pointing to FEC " << index << " entryType: " << e.entryType);
    }
  } else if (l16 == kDropDestination) {
    e.destId = DestinationId(kDropDestination, idTypeOf(DestIdType::drop));
    e.intfName = VornMacIntfName();
  } else if (mac.isMulticast()) {
    e.destId = DestinationId(l16, kMulticastIdType);
    e.intfName = VornMacIntfName();
  } else if ((payload & kLagBit) != 0) {
    const U32 lagId = lagIdMask_ & l19;
    e.destId = DestinationId(l16, idTypeOf(DestIdType::lag));
    const U32 dest = Hardware::Vorn::kLagDestinationBits | lagId;
    const Ovix::IntfId* lag = intfOfDest_[dest];
    if (lag == nullptr) {
      if (lagId > maxLagId_) {
        QTRACE(trace, 2, " Ignoring out-of-range LagId: " << lagId);
        RingLog::log(" Ignoring out-of-range LagId ", lagId);
      } else if (flushTable_) {
        QTRACE(trace, 6, " Enqueuing flush for stale hw lag " << lagId);
        flushStale(e.destId);
      }
      return false;
    }
    e.intfName = nameOf(dest, *lag);
  } else {
    const U32 id = static_cast<U32>(payload & kSysPhyPortIdMask);
    if (id < kMinSysPhyPortId || id > kMaxSysPhyPortId) {
      QTRACE(trace, 2, " Ignoring out-of-range SysPhyPortId: " << " Payload = " << l19 << " SysPhyPortId  = " << id);
      RingLog::log(" Ignoring out-of-range SysPhyPortId: ", " Payload = ", l19, " SysPhyPortId  = ", id);
      return false;
    }
    e.destId = DestinationId(id, idTypeOf(DestIdType::sysPort));
    const Ovix::IntfId* intf = intfOfDest_[id];
    if (intf == nullptr) {
      QTRACE(trace, 2, " NULL IntfId: Index = " << idx << " Vlan = " << vlan << " MAC Address = " << mac);
      RingLog::log(" NULL IntfId: Index = ", idx, " Vlan = ", vlan, " MAC Address = ", mac);
      if (flushTable_) {
        QTRACE(trace, 6, " Enqueuing flush for NULL IntfId with destId " << e.destId);
        flushStale(e.destId);
      }
      return false;
    }
    e.intfName = nameOf(id, *intf);
  }

  e.ageStatus = AgeStatus(age);
  e.saDrop = saDrop;
  QTRACE(trace, 9,
         "Index = " << idx << " Dest = 0x" << std::hex << l19 << std::dec << " Intf = " << e.intfName
                    << " Vlan = " << vlan << " MAC Address = " << mac << " Age = " << e.ageStatus
                    << " Dynamic = " << dynamic << " drop = " << e.saDrop);
  return true;
}

}  // namespace Hardware::VornMact
