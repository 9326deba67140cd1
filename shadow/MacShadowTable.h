// The shadow table: every MAC entry that software put into the chips' MAC tables, kept as
// indexed collections and as a flat image in DMA memory (shadow/MactShadowImage.h). A chip's
// table is rebuilt from it after a coprocessor download or a parity error.
//
// Indexes run from 1 to maxEntries; 0 means none. keyEntry and arrayEntry always hold the
// same entries (one record per key, also in an image taken over), the free queue holds every other index once (freed indexes join at its tail),
// and the image holds each entry at its index with both valid bits set. Every operation but
// the constructor requires the table to be initialized.
#pragma once

#include <string>

#include "agent/VornMactInfo.h"
#include "platform/qor/Collection.h"
#include "platform/schanaccel/HwTableBase.h"
#include "platform/schanaccel/Fapmask.h"
#include "platform/schanaccel/SchanCmd.h"
#include "platform/state/Zup.h"
#include "platform/vorn/Status.h"
#include "commands/MactCmdType.h"
#include "shadow/MacShadowEntry.h"
#include "shadow/MacShadowEntryArray.h"
#include "shadow/MacShadowKeyIndex.h"
#include "shadow/MactShadowImage.h"

namespace Hardware::VornMact {

class MacShadowTable : public SchanAccel::HwTableBase {
 public:
  // buf is the shadow region, 16 + 12 * maxEntries bytes. An image that survived there with a
  // consistent header is taken over; otherwise the region is cleared.
  // zupStatus (the fast-reboot status) is held, not read; only mactInfo.simulation is read.
  MacShadowTable(const Qor::Name& name, U8* buf, U32 maxEntries, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                 const Qor::Ptr<const Zup::ZupStatus>& zupStatus, const VornMactInfo& mactInfo);
  const char* fwkType() const override { return "Hardware::VornMact::MacShadowTable"; }

  // Adds the entry under its key, or overwrites the entry held under that key. A full table
  // drops a new key (traced only).
  void addEntry(const MacShadowEntry& entry);
  void delEntry(const Bridging::HostKey& key);
  // Removes every entry of the FID.
  void flushVlan(Bridging::Fid fid);
  // The index of the key, 0 when absent.
  U32 hasEntry(const Bridging::HostKey& key) const;
  // Whether the image holds exactly that entry for that key, as far as a record can hold it.
  bool verifyShadowEntry(Bridging::Fid fid, const Ovix::EthAddr& address, Bridging::EntryType entryType,
                         const Hardware::Vorn::DestinationId& destination) const;
  bool verifyRawEntry(U32 idx, const MacShadowEntry& expected) const;

  // The commands that rebuild the tables of the chips of fapmask: the marks of each chip's
  // whole table (chip by chip), one insert per entry addressed to all of them, then the
  // sweeps of each chip, which drop the marked entries that no insert rewrote. fapType is
  // only printed.
  Qor::Ptr<SchanAccel::SchanCmds> download(const Qor::String8& fapType, const SchanAccel::Fapmask& fapmask) override;
  // Commands written through the table are not mirrored into it.
  void processWriteCmd(const Qor::Ptr<SchanAccel::SchanCmd>& cmd) override;

  U32 maxEntries() const { return maxEntries_; }
  U32 numEntries() const { return numEntries_; }
  bool initialized() const { return initialized_; }
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  const Qor::Ptr<const Zup::ZupStatus>& zupStatus() const { return zupStatus_; }
  const VornMactInfo& mactInfo() const { return mactInfo_; }
  const MacShadowKeyIndex& keyEntry() const { return keyEntry_; }
  const MacShadowEntryArray& arrayEntry() const { return arrayEntry_; }
  // The entry at an index, the empty entry when absent.
  MacShadowEntry arrayEntry(U32 idx) const { return arrayEntry_.value(idx); }
  const Qor::Queue<U32>& freeEntry() const { return freeEntry_; }

 private:
  bool needSync() const;
  void clearShadow();
  void syncShadow();
  void handleInitialized();
  // The record of an index; none for 0 or above maxEntries.
  U8* getRawEntry(U32 idx) const;
  static MacShadowEntry makeShadowEntry(const MactShadowRawEntry& raw);
  void setRawEntry(U32 idx, const MacShadowEntry& entry);
  void delRawEntry(U32 idx);
  void updateCount(S32 delta);
  // Appends the mark or sweep of each chip's whole table.
  void appendMarkOrSweep(const SchanAccel::Fapmask& fapmask, const Qor::Ptr<SchanAccel::SchanCmds>& cmds,
                         MactCmdType cmdType) const;

  U32 maxEntries_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<const Zup::ZupStatus> zupStatus_;
  VornMactInfo mactInfo_;
  U32 numEntries_ = 0;
  // keyEntry_ finds each key in arrayEntry_; it is only read through after both are made.
  MacShadowKeyIndex keyEntry_;
  MacShadowEntryArray arrayEntry_;
  Qor::Queue<U32> freeEntry_;
  bool initialized_ = false;
};

inline Qor::Ptr<MacShadowTable> macShadowTableFactory(const Qor::Name& name, U8* buf, U32 maxEntries,
                                                     const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                     const Qor::Ptr<const Zup::ZupStatus>& zupStatus,
                                                     const VornMactInfo& mactInfo) {
  return Qor::makePtr<MacShadowTable>(name, buf, maxEntries, vornStatus, zupStatus, mactInfo);
}

}  // namespace Hardware::VornMact
