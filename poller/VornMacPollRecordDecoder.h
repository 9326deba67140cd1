// Decodes the 20-byte records of a polled DMA table copy into VornMacTable entries, for one
// chip and one poll. Made once per decode: it takes the place of every field it reads from the
// record layout of the chip type, and resolves the chip's receive-L2 FEC index and the
// interfaces of every LAG destination and system port, so that a record costs one 64-bit load
// per field, an array look-up and the store of its entry.
//
// The payload's flag bits (FEC, system port, LAG, polled, software-programmed and, on chip
// types 5 to 10, the dynamic bit) lie inside it; each destination rule keeps only the bits of
// its own value. The FEC bit is tested first: a FEC index may have bit 15 or 16 set, which
// would otherwise read as a LAG or a system port.
#pragma once

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/ixo/MacTable.h"
#include "platform/qor/Ptr.h"
#include "platform/state/Routing.h"
#include "platform/vorn/Status.h"
#include "poller/LagDestIdMapping.h"
#include "poller/MacFlushTable.h"
#include "poller/VornMacTable.h"

namespace Hardware::VornMact {

class VornMacPollRecordDecoder {
 public:
  // The destination value of a drop entry, and the id type of a multicast destination.
  static constexpr U32 kDropDestination = 0x78D;
  static constexpr U8 kMulticastIdType = 4;

  // routerMacTable, the routing inputs and flushTable may be null: no router MACs, routing
  // read as off, no flush requests recorded.
  VornMacPollRecordDecoder(Hardware::ChipType chipType, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                           const Qor::Ptr<const LagDestIdMapping>& lagDestIdMapping,
                           const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
                           const Qor::Ptr<const Routing::RoutingInfo>& routingInfo,
                           const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info,
                           const Qor::Ptr<MacFlushTable>& flushTable);

  // The entry of one record (idx: its position in its chunk), or none when the record is
  // skipped; a stale LAG or an interface-less system port records its flush request.
  std::optional<VornMacTableEntry> decode(const U8* record, U32 idx);
  // The same into e, whose every field it sets; false when the record is skipped (e is then
  // left partly written). e is none of the decoder's own data, nor the record.
  bool decodeInto(const U8* __restrict record, U32 idx, VornMacTableEntry& __restrict e);

 private:
  // A field of the record: the bits at `shift` of the 64-bit little-endian word loaded at
  // `byte`, under `mask`.
  struct FieldPlace {
    U32 byte = 0;
    U32 shift = 0;
    U64 mask = 0;
  };
  enum Field : U8 { macWord0, macWord1, macWord2, vsi, payload, fecBit, polledBit, swProgrammedBit, saDropBit,
                    dynamicBit, ageStatus, kFields };
  static FieldPlace placeOf(U32 offset, U32 width);
  U64 field(const U8* record, Field f) const {
    const FieldPlace& p = places_[f];
    U64 word;
    std::memcpy(&word, record + p.byte, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return (word >> p.shift) & p.mask;
  }
  bool routerInterfaceIsRouter();
  void flushStale(const Hardware::Vorn::DestinationId& destId);
  const VornMacIntfName& nameOf(U32 dest, const Ovix::IntfId& intf) {
    VornMacIntfName& n = nameOfDest_[dest];
    if (n.empty()) n = VornMacIntfName(intf);
    return n;
  }

  Hardware::ChipType chipType_;
  std::array<FieldPlace, kFields> places_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<const IxoTypes::MacTable> routerMacTable_;
  Qor::Ptr<const Routing::RoutingInfo> routingInfo_;
  Qor::Ptr<const Routing6::RoutingInfo> routing6Info_;
  Qor::Ptr<MacFlushTable> flushTable_;
  U32 receiveFecIndex_;
  U32 lagIdMask_;
  U32 maxLagId_;
  std::optional<bool> routerIsRouter_;  // routingEnabled, read at the first router MAC
  // By 16-bit destination value: the LAG of destIdToLag, else for a system port id the chip
  // status's interface of that port; null when neither names one. Points into the mapping
  // and the status, which a decode does not change.
  std::vector<const Ovix::IntfId*> intfOfDest_;
  // The shared name of intfOfDest_, made at the first record on that destination, and the
  // names of the FEC destinations.
  std::vector<VornMacIntfName> nameOfDest_;
  VornMacIntfName router_{Ovix::IntfId("Router")};
  VornMacIntfName cpu_{Ovix::IntfId("Cpu")};
  VornMacIntfName vxlan_{Ovix::IntfId("Vxlan1")};
};

}  // namespace Hardware::VornMact
