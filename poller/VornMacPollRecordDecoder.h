// Decodes the 20-byte records of a polled DMA table copy into VornMacTableEntry entries, for
// one chip and one poll. Made once per decode: it checks the record layout of the chip type
// against the compile-time places of its family of chip types, and resolves the chip's
// receive-L2 FEC index and the interfaces of every LAG destination and system port, so that a
// record costs a few word loads at constant places, an array look-up and the store of its
// entry. Trace and RingLog lines are made out of line; the detailed trace (level 9) has a
// decode path of its own, so the common one keeps no text formatting in its frame.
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
#include "platform/qor/Trace.h"
#include "platform/state/Routing.h"
#include "platform/vorn/Status.h"
#include "poller/LagDestIdMapping.h"
#include "poller/MacFlushTable.h"
#include "poller/VornMacTable.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace Hardware::VornMact {

// The entry type the decode gives an entry that software wrote with type `written`: the chip
// keeps of a type only its dynamic and software-programmed bits, so a controller entry (7)
// reads as one the MLAG peer learned (5), one configured on the peer (6) as a local static (4),
// and a remote host the peer learned (10) as a received one (11).
Bridging::EntryType polledEntryTypeOf(Bridging::EntryType written);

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
  // The same into e, whose every field it sets, whatever e held; false when the record is
  // skipped (e is then left partly written). e is none of the decoder's own data, nor the
  // record.
  bool decodeInto(const U8* __restrict record, U32 idx, VornMacTableEntry& __restrict e);
  // Decodes the first count records of a chunk into a fill of the polled table, and clears
  // each record once read; a cleared record (counted by the chip but not written by this poll)
  // is skipped. The chunk is none of the decoder's or the table's own data.
  void decodeChunk(U8* chunk, U32 count, VornMacTable::EntryFiller& fill);
  // The same, each entry stored into a table that somebody watches.
  void decodeChunk(U8* chunk, U32 count, VornMacTable& table);

 private:
  // A field of the record: the bits at `shift` of the 64-bit little-endian word loaded at
  // `byte`, under `mask`.
  struct FieldPlace {
    U32 byte = 0;
    U32 shift = 0;
    U64 mask = 0;
    friend constexpr bool operator==(const FieldPlace&, const FieldPlace&) = default;
  };
  enum Field : U8 { macAddress, vsi, payload, fecBit, polledBit, swProgrammedBit, saDropBit, dynamicBit, ageStatus,
                    kFields };
  using Places = std::array<FieldPlace, kFields>;
  using LayoutTable = Hardware::VornMactLayout::CpuRequestRequestTable;
  static constexpr std::size_t kColumns = LayoutTable::kColumns;
  // The places of the fields on one column of chip types of the record layout.
  template <std::size_t kColumn>
  static constexpr Places placesOfColumn();
  static constexpr FieldPlace placeOf(U32 offset, U32 width);
  template <FieldPlace kP>
  static U64 field(const U8* record) {
    U64 word;
    std::memcpy(&word, record + kP.byte, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return (word >> kP.shift) & kP.mask;
  }

  // The decode of a record of a chip type of that column, with or without the detailed trace;
  // hash becomes the hash of the entry's key in the table.
  template <std::size_t kColumn, bool kTraced>
  [[gnu::always_inline]] inline bool decodeOn(const U8* __restrict record, U32 idx, VornMacTableEntry& __restrict e,
                                              U64& hash);
  // Where decodeChunk puts the entries: next() is the entry the next record is decoded into,
  // then keep(hash of its key) or drop().
  struct IntoFill;
  struct IntoTable;
  template <std::size_t kColumn, bool kTraced, class Out>
  void decodeChunkOn(U8* __restrict chunk, U32 count, Out& out);
  template <class Out>
  void decodeChunkInto(U8* chunk, U32 count, Out& out);
  template <class Out>
  void decodeChunkTraced(U8* chunk, U32 count, Out& out);
  // Calls op.template operator()<kColumn>() for the decoder's column.
  template <std::size_t kColumn = 0, class Op>
  [[gnu::always_inline]] auto onColumn(Op&& op) {
    if constexpr (kColumn + 1 == kColumns) {
      return op.template operator()<kColumn>();
    } else {
      return column_ == kColumn ? op.template operator()<kColumn>() : onColumn<kColumn + 1>(op);
    }
  }
  bool decodeTraced(const U8* __restrict record, U32 idx, VornMacTableEntry& __restrict e);

  static bool isClearedRecord(const U8* record) {
    static_assert(kLemEntryBytes == 20);
    U64 low;
    U64 middle;
    U32 high;
    std::memcpy(&low, record, sizeof low);
    std::memcpy(&middle, record + 8, sizeof middle);
    std::memcpy(&high, record + 16, sizeof high);
    return (low | middle | high) == 0;
  }

  // A destination's interface, and its shared name, made at the first record on it.
  struct DestIntf {
    const Ovix::IntfId* intf = nullptr;
    VornMacIntfName name;
  };
  // name becomes the destination's name; the first record on it makes that.
  void nameIs(VornMacIntfName& name, DestIntf& d) {
    if (d.name.empty()) [[unlikely]]
      return firstNameIs(name, d);
    name = d.name;
  }
  static void firstNameIs(VornMacIntfName& name, DestIntf& d);
  template <bool kTraced>
  void fecDestinationIs(VornMacTableEntry& e, U32 index, U32 typeRow);
  // Whether the router MAC table may hold a key of that hash (VornMacEntryMap::hashOf): false
  // for most keys that it does not hold, so that most remote hosts' records skip its look-up.
  bool mayBeRouterMac(U64 hash) {
    if (routerMacBits_.empty()) [[unlikely]]
      makeRouterMacBits();
    const U64 bit = hash >> routerMacBitShift_;
    return (routerMacBits_[bit / 64] >> (bit % 64) & 1) != 0;
  }
  void makeRouterMacBits();
  // The skipped records: each traces, logs and records its flush request as it must.
  bool skipVlan(U32 vlan) const;
  bool skipLag(U32 lagId, const Hardware::Vorn::DestinationId& destId) const;
  bool skipSysPort(U32 l19, U32 id) const;
  bool skipNoIntf(U32 idx, const VornMacTableEntry& e) const;
  bool routerInterfaceIsRouter();

  const Qor::TraceFacility& trace_;  // the poller's: its levels are read at each chunk and record
  U8 column_;                        // of the chip type in the record layout
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<const IxoTypes::MacTable> routerMacTable_;
  Qor::Ptr<const Routing::RoutingInfo> routingInfo_;
  Qor::Ptr<const Routing6::RoutingInfo> routing6Info_;
  Qor::Ptr<MacFlushTable> flushTable_;
  U32 receiveFecIndex_;
  U32 lagIdMask_;
  U32 maxLagId_;
  std::optional<bool> routerIsRouter_;  // routingEnabled, read at the first router MAC
  // By the highest bits of a key's hash, whether a router MAC's key has them: at least 16 bits
  // for each router MAC, made at the first FEC record from the router MAC table, which a decode
  // does not change.
  std::vector<U64> routerMacBits_;
  U32 routerMacBitShift_ = 64;
  // By system port id (0 to 4095), then by LAG id: the LAG of destIdToLag, else for a system
  // port id the chip status's interface of that port; none when neither names one. Points into
  // the mapping and the status, which a decode does not change.
  std::vector<DestIntf> intfOfDest_;
  // Every age status, made once: an age status checks its range where it is made.
  std::array<AgeStatus, AgeStatus::kMax + 1> ageStatuses_;
  VornMacIntfName router_{Ovix::IntfId("Router")};
  VornMacIntfName cpu_{Ovix::IntfId("Cpu")};
  VornMacIntfName vxlan_{Ovix::IntfId("Vxlan1")};
};

}  // namespace Hardware::VornMact
