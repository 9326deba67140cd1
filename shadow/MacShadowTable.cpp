#include "shadow/MacShadowTable.h"

#include <cstring>
#include <type_traits>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "platform/qor/FatalAssertion.h"
#include "src-includes/VornMact/VornMactUtils.h"
#include "platform/qor/Trace.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {

namespace {

// The record's whole-byte fields and its flag word, as setRawEntry writes them.
constexpr U32 kFlagsByte = MactShadowRawEntry::kValid.firstBit / 8;
constexpr bool inFlagWord(ImageField f) {
  return f.firstBit >= 8 * kFlagsByte && f.firstBit + f.width <= 8 * kFlagsByte + 16;
}
static_assert(inFlagWord(MactShadowRawEntry::kValid) && inFlagWord(MactShadowRawEntry::kValid2) &&
              inFlagWord(MactShadowRawEntry::kEntryType) && inFlagWord(MactShadowRawEntry::kIdType));
static_assert(MactShadowRawEntry::kFid.firstBit % 8 == 0 && MactShadowRawEntry::kFid.width == 16 &&
              MactShadowRawEntry::kDestination.firstBit % 8 == 0 && MactShadowRawEntry::kDestination.width == 16);

// The MAC bytes are the record's first six bytes, first byte first, as in an address.
constexpr bool macBytesLeadRecord() {
  for (int i = 0; i < 6; ++i) {
    if (MactShadowRawEntry::macByte(i).firstBit != 8 * i || MactShadowRawEntry::macByte(i).width != 8) return false;
  }
  return true;
}
static_assert(macBytesLeadRecord() && sizeof(Ovix::EthAddr) == 6 && std::is_trivially_copyable_v<Ovix::EthAddr>);

void storeU16(U8* record, ImageField f, U16 v) {
  record[f.firstBit / 8] = static_cast<U8>(v);
  record[f.firstBit / 8 + 1] = static_cast<U8>(v >> 8);
}
// The flag word with field f set to the low bits of v.
U16 withFlag(U16 flags, ImageField f, U32 v) {
  const U32 shift = f.firstBit - 8 * kFlagsByte;
  const U32 mask = ((1U << f.width) - 1) << shift;
  return static_cast<U16>((flags & ~mask) | ((v << shift) & mask));
}

// Looked up once: the download and the walks trace per entry.
const Qor::TraceFacility& trace() {
  static const Qor::TraceFacility& facility = Qor::traceFacility("VornMactShadow");
  return facility;
}

// Only the low bits that a record has room for: 16 of the destination value, 3 of the id
// type, 4 of the entry type.
MacShadowEntry asRecordHoldsIt(const MacShadowEntry& e) {
  return MacShadowEntry{e.hostKey, Hardware::Vorn::DestinationId(e.destination.value() & 0xFFFF, e.destination.idType() & 0x7),
                        static_cast<Bridging::EntryType>(Bridging::entryTypeValue(e.entryType) & 0xF)};
}

// A record this table never writes: an entry type without a row, or a learned or controller
// entry that drops, which the chip's insert refuses (a download of it would stop).
bool isDamagedRecord(const MacShadowEntry& e) {
  return Bridging::isEntryTypeInvalid(e.entryType) ||
         (Bridging::entryTypeHas(e.entryType, Bridging::kEntryTypeDynamic | Bridging::kEntryTypeController) &&
          e.destination.idType() == Hardware::Vorn::DestinationId::drop().idType());
}

}  // namespace

MacShadowTable::MacShadowTable(const Qor::Name& name, U8* buf, U32 maxEntries,
                               const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                               const Qor::Ptr<const Zup::ZupStatus>& zupStatus, const VornMactInfo& mactInfo)
    : SchanAccel::HwTableBase(name),
      maxEntries_(maxEntries),
      vornStatus_(vornStatus),
      zupStatus_(zupStatus),
      mactInfo_(mactInfo),
      keyEntry_(arrayEntry_, maxEntries),
      arrayEntry_(maxEntries) {
  bufIs(buf);
  handleInitialized();
}

void MacShadowTable::handleInitialized() {
  if (needSync()) {
    syncShadow();
  } else {
    clearShadow();
  }
  initialized_ = true;
}

bool MacShadowTable::needSync() const {
  MactShadowHeader hdr(buf());
  return hdr.magic() == kShadowMagic && hdr.maxEntries() == maxEntries_ &&
         U64{hdr.entryAreaBytes()} == U64{kShadowRecordBytes} * hdr.maxEntries() && hdr.numEntries() != 0 &&
         hdr.numEntries() <= maxEntries_;
}

void MacShadowTable::clearShadow() {
  Qor::assertThat(!initialized_, "!initialized()");
  MactShadowHeader hdr(buf());
  hdr.magicIs(kShadowMagic);
  hdr.entryAreaBytesIs(kShadowRecordBytes * maxEntries_);
  hdr.maxEntriesIs(maxEntries_);
  hdr.numEntriesIs(0);
  std::memset(buf() + kShadowHeaderBytes, 0, shadowImageBytes(maxEntries_) - kShadowHeaderBytes);
  numEntries_ = 0;
  for (U32 idx = 1; idx <= maxEntries_; ++idx) freeEntry_.enq(idx);
}

// A kept image may hold two valid records of one key (this table never writes one twice, but
// another writer may have): the first, by index, is kept and each later one cleared and freed,
// since no delete could ever reach it and every download would send it again. The header counts
// the valid records it was written with; numEntries and the header then count those kept.
// A damaged record (isDamagedRecord) is cleared and freed the same way.
void MacShadowTable::syncShadow() {
  Qor::assertThat(!initialized_, "!initialized()");
  U32 macCount = 0;
  U32 duplicates = 0;
  U32 damaged = 0;
  for (U32 idx = 1; idx <= maxEntries_; ++idx) {
    MactShadowRawEntry raw(getRawEntry(idx));
    if (raw.valid() && raw.valid2()) {
      ++macCount;
      const MacShadowEntry entry = makeShadowEntry(raw);
      const U32 kept = keyEntry_.value(entry.hostKey);
      if (isDamagedRecord(entry)) {
        ++damaged;
        QTRACE(trace(), 2, "MacShadowTable::" << "syncShadow" << " idx:" << idx << " holds a damaged record " << entry);
      } else if (kept == 0) {
        arrayEntry_.set(idx, entry);
        keyEntry_.set(entry.hostKey, idx);
        continue;
      } else {
        ++duplicates;
        QTRACE(trace(), 2, "MacShadowTable::" << "syncShadow" << " idx:" << idx << " holds " << entry.hostKey
                                              << " again; idx:" << kept << " keeps it");
      }
    }
    std::memset(raw.bytes(), 0, kShadowRecordBytes);
    freeEntry_.enq(idx);
  }
  MactShadowHeader hdr(buf());
  Qor::assertThat(hdr.numEntries() == macCount, "hdr->numEntries == macCount");
  if (duplicates != 0) {
    RingLog::log("MacShadowTable::", "syncShadow", " dropped ", duplicates, " records of keys held twice");
  }
  if (damaged != 0) RingLog::log("MacShadowTable::", "syncShadow", " dropped ", damaged, " damaged records");
  numEntries_ = macCount - duplicates - damaged;
  hdr.numEntriesIs(numEntries_);
  RingLog::log("MacShadowTable::", "syncShadow", " number of entries synced ", numEntries_);
}

U8* MacShadowTable::getRawEntry(U32 idx) const {
  if (idx == 0 || idx > maxEntries_) return nullptr;
  return buf() + kShadowHeaderBytes + U64{idx - 1} * kShadowRecordBytes;
}

MacShadowEntry MacShadowTable::makeShadowEntry(const MactShadowRawEntry& raw) {
  Qor::assertThat(raw.valid(), "rawEntry->valid");
  return MacShadowEntry{Bridging::HostKey{raw.fid(), raw.mac()}, Hardware::Vorn::DestinationId(raw.destination(), raw.idType()),
                        static_cast<Bridging::EntryType>(raw.entryType())};
}

void MacShadowTable::setRawEntry(U32 idx, const MacShadowEntry& entry) {
  Qor::assertThat(initialized_, "initialized()");
  U8* record = getRawEntry(idx);
  Qor::assertThat(record != nullptr, "rawEntry");
  // Every add writes a record, so it is written in one pass from the record's field rows: the
  // MAC bytes are the address's own six bytes, copied whole; FID and destination are whole
  // little-endian bytes, and the flag fields share the 16-bit word at byte 10, whose other bits
  // are kept.
  using Raw = MactShadowRawEntry;
  std::memcpy(record, &entry.hostKey.address, 6);
  storeU16(record, Raw::kFid, entry.hostKey.fid);
  storeU16(record, Raw::kDestination, static_cast<U16>(entry.destination.value()));
  U16 flags = static_cast<U16>(record[kFlagsByte] | (record[kFlagsByte + 1] << 8));
  flags = withFlag(flags, Raw::kIdType, entry.destination.idType());
  flags = withFlag(flags, Raw::kEntryType, Bridging::entryTypeValue(entry.entryType));
  flags = withFlag(withFlag(flags, Raw::kValid, 1), Raw::kValid2, 1);
  record[kFlagsByte] = static_cast<U8>(flags);
  record[kFlagsByte + 1] = static_cast<U8>(flags >> 8);
}

void MacShadowTable::delRawEntry(U32 idx) {
  U8* record = getRawEntry(idx);
  Qor::assertThat(record != nullptr && MactShadowRawEntry(record).valid(), "rawEntry->valid");
  MactShadowRawEntry(record).validIs(false);
}

void MacShadowTable::updateCount(S32 delta) {
  Qor::assertThat(initialized_, "initialized()");
  const S64 count = S64{numEntries_} + delta;
  Qor::assertThat(count >= 0 && count <= S64{maxEntries_}, "newCount >= 0 && newCount <= maxEntries()");
  numEntries_ = static_cast<U32>(count);
  MactShadowHeader(buf()).numEntriesIs(numEntries_);
}

void MacShadowTable::addEntry(const MacShadowEntry& entry) {
  Qor::assertThat(initialized_, "initialized()");
  const Qor::TraceFacility& facility = trace();
  QTRACE(facility, 3, "MacShadowTable::addEntry " << entry);
  const U32 existing = keyEntry_.value(entry.hostKey);
  if (existing != 0) {
    QTRACE(facility, 3, "Overwrite index: " << existing << " with:" << entry);
    setRawEntry(existing, entry);
    arrayEntry_.set(existing, entry);
    return;
  }
  if (freeEntry_.empty()) {
    QTRACE(facility, 2, "MacShadowTable::" << "addEntry" << " Shadow table is full," << " number of entries: " << numEntries_);
    RingLog::log("MacShadowTable::", "addEntry", " Shadow table is full,", " number of entries: ", numEntries_);
    return;
  }
  const U32 idx = freeEntry_.deq();
  Qor::assertThat(!arrayEntry(idx), "!arrayEntry( idx )");
  setRawEntry(idx, entry);
  // The key index finds keys through the entries, so the entry goes in first.
  arrayEntry_.set(idx, entry);
  keyEntry_.set(entry.hostKey, idx);
  updateCount(+1);
}

void MacShadowTable::delEntry(const Bridging::HostKey& key) {
  Qor::assertThat(initialized_, "initialized()");
  QTRACE(trace(), 3, "MacShadowTable::delEntry " << key);
  const U32 idx = keyEntry_.value(key);
  if (idx == 0) {
    QTRACE(trace(), 2, "MacShadowTable::" << "delEntry " << key << " doesn't exist");
    RingLog::log("MacShadowTable::", "delEntry ", key.address, " doesn't exist");
    return;
  }
  const MacShadowEntry held = arrayEntry(idx);
  if (held.hostKey != key) {
    QTRACE(trace(), 2, "MacShadowTable::delEntry" << " to delete another entry. existing is: " << held
                                                  << " while target is: " << key);
    RingLog::log("MacShadowTable::", "delEntry", " to delete another entry. existing is: ", held.hostKey.address,
                  " while target is: ", key.address);
    Qor::fatal("arrayEntry( idx ).hostKey == key");
  }
  delRawEntry(idx);
  keyEntry_.del(key);
  arrayEntry_.del(idx);
  freeEntry_.enq(idx);
  updateCount(-1);
}

void MacShadowTable::flushVlan(Bridging::Fid fid) {
  QTRACE(trace(), 3, "MacShadowTable::" << "flushVlan" << " fid: " << fid);
  arrayEntry_.forEach([this, fid](const U32&, const MacShadowEntry& e) {
    if (e.hostKey.fid == fid) delEntry(e.hostKey);
  });
}

U32 MacShadowTable::hasEntry(const Bridging::HostKey& key) const {
  Qor::assertThat(initialized_, "initialized()");
  const U32 idx = keyEntry_.value(key);
  if (idx == 0) return 0;
  Qor::assertThat(MactShadowRawEntry(getRawEntry(idx)).valid(), "rawEntry->valid");
  Qor::assertThat(!!arrayEntry(idx), "!!arrayEntry( idx )");
  return idx;
}

bool MacShadowTable::verifyShadowEntry(Bridging::Fid fid, const Ovix::EthAddr& address, Bridging::EntryType entryType,
                                       const Hardware::Vorn::DestinationId& destination) const {
  Qor::assertThat(initialized_, "initialized()");
  const Bridging::HostKey key{fid, address};
  QTRACE(trace(), 8, "MacShadowTable::verifyShadowEntry " << key << " " << entryType << " " << destination);
  const U32 idx = keyEntry_.value(key);
  if (idx == 0 || idx > maxEntries_) return false;
  return verifyRawEntry(idx, MacShadowEntry{key, destination, entryType});
}

bool MacShadowTable::verifyRawEntry(U32 idx, const MacShadowEntry& expected) const {
  U8* record = getRawEntry(idx);
  if (record == nullptr || !MactShadowRawEntry(record).valid()) return false;
  const MacShadowEntry stored = makeShadowEntry(MactShadowRawEntry(record));
  // A record keeps only the low bits of each field: a destination of 0x10000 or more is
  // stored without bit 16, so compare with what the record can hold.
  if (stored == asRecordHoldsIt(expected)) return true;
  QTRACE(trace(), 2, "MacShadowTable::" << "verifyRawEntry" << " idx:" << idx << " expected:" << expected
                                        << " but, we have:" << stored);
  RingLog::log("MacShadowTable::", "verifyRawEntry", " entry mismatch at idx: ", idx);
  return false;
}

void MacShadowTable::processWriteCmd(const Qor::Ptr<SchanAccel::SchanCmd>& cmd) {
  (void)cmd;
  Qor::assertThat(initialized_, "initialized()");
}

void MacShadowTable::appendMarkOrSweep(const SchanAccel::Fapmask& fapmask, const Qor::Ptr<SchanAccel::SchanCmds>& cmds,
                                       MactCmdType cmdType) const {
  for (SchanAccel::FapmaskIter it(fapmask); !it.done(); it.next()) {
    const SchanAccel::FapId fap = it.fapId();
    const ChipType chipType =
        Hardware::Vorn::getChipTypeFromFapMaskType(Hardware::Vorn::getFapMaskType(*vornStatus_, fap.value()));
    createCmdBatch(SchanAccel::Fapmask::of(fap), vornStatus_, cmds, cmdType,
                   lemTraversalChunks(chipType, mactInfo_.simulation), 0, 0, Hardware::Vorn::DestinationId::null(),
                   kLemChunkEntries);
  }
}

Qor::Ptr<SchanAccel::SchanCmds> MacShadowTable::download(const Qor::String8& fapType, const SchanAccel::Fapmask& fapmask) {
  Qor::assertThat(initialized_, "initialized()");
  QTRACE(trace(), 3, "MacShadowTable::download");
  Qor::Ptr<SchanAccel::SchanCmds> cmds = SchanAccel::schanCmdsFactory();

  QTRACE(trace(), 3, "Enqueue MacMark cmd for fapmask " << fapmask);
  RingLog::log("MacShadowTable::", "download", "Enqueue MacMark cmd for fapmask: ", fapmask);
  appendMarkOrSweep(fapmask, cmds, macMark_);

  const std::size_t n = arrayEntry_.size();
  QTRACE(trace(), 3, "Enqueue " << n << " MacAdd commands for fapmask " << fapmask);
  RingLog::log("MacShadowTable::", "download", "Enqueue ", n, " MacAdd commands for fapmask: ", fapmask);
  const Qor::TraceFacility& tr = trace();
  for (const auto& [idx, e] : arrayEntry_) {
    QTRACE(tr, 3, "MacAdd dest: " << e.destination << " mac: " << e.hostKey.address << " entryType: " << e.entryType);
    cmds->cmdIs(mactSchanCpuRequestMacAddCmdFactory(fapmask, vornStatus_, e.hostKey.address, e.hostKey.fid,
                                                    e.destination, e.entryType));
  }

  QTRACE(trace(), 3, "Enqueue MacSweep cmd for fapmask " << fapmask);
  RingLog::log("MacShadowTable::", "download", "Enqueue MacSweep cmd for fapmask: ", fapmask);
  appendMarkOrSweep(fapmask, cmds, macSweep_);

  QTRACE(trace(), 3, "Enqueued " << cmds->cmdCount() << " cmds for " << fapType << " fapmask: " << fapmask);
  RingLog::log("MacShadowTable::", "download", "enqueued ", cmds->cmdCount(), " cmds for ", fapType, " fapmask: ", fapmask);
  return cmds;
}

}  // namespace Hardware::VornMact
