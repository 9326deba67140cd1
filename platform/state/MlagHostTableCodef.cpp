/*
 * Two paths write the output table. The full copy first drops hosts the input lacks, then writes
 * each input host; the per-host path follows single changes reported by the input. The synced_
 * flag holds the second path back until the first has run, started either by the constructor or by
 * the timer.
 */
#include "platform/state/MlagHostTableCodef.h"

namespace Mlag {

HostTableCodef::HostTableCodef(const Qor::Ptr<const HostTable>& hostTableIn, const Qor::Ptr<HostTable>& hostTableOut,
                               const Qor::Ptr<const Qor::Clock>& clock, bool initialSync)
    : hostTableIn_(hostTableIn),
      hostTableOut_(hostTableOut),
      qorHostTableIn_(std::make_unique<QorHostTableIn>(this, hostTableIn)),
      syncTimer_(std::make_unique<QorSyncTimer>(this, clock)) {
  if (initialSync) {
    handleSync();
  } else {
    syncTimer_->timeMinIs(0.0);
  }
}

Qor::Ptr<HostTableCodef> HostTableCodef::HostTableCodefIs(const Qor::Ptr<const HostTable>& hostTableIn,
                                                          const Qor::Ptr<HostTable>& hostTableOut,
                                                          const Qor::Ptr<const Qor::Clock>& clock, bool initialSync) {
  Qor::Ptr<HostTableCodef> codef = Qor::makePtr<HostTableCodef>(hostTableIn, hostTableOut, clock, initialSync);
  codef->hasNotificationActiveIs(true);
  return codef;
}

void HostTableCodef::handleSync() {
  synced_ = true;
  if (!hostTableOut_) return;
  hostTableOut_->hostEntry().forEach([this](const HostEntryKey& key, const HostEntry&) {
    if (!hostTableIn_ || !hostTableIn_->hostEntry().contains(key)) hostTableOut_->hostEntryDel(key);
  });
  if (!hostTableIn_) return;
  hostTableIn_->hostEntry().forEach([this](const HostEntryKey&, const HostEntry& e) { hostTableOut_->hostEntryIs(e); });
}

// Changes before the first full copy wait for it, so the output never holds a partial picture.
void HostTableCodef::handleHostEntry(const HostEntryKey& key) {
  if (!synced_ || !hostTableOut_) return;
  // The notification names only the key, so the input table itself tells an update from a removal:
  // a found entry is copied, a null result deletes the host from the output.
  const HostEntry* e = hostTableIn_->hostEntry().find(key);
  if (e != nullptr) {
    hostTableOut_->hostEntryIs(*e);
  } else {
    hostTableOut_->hostEntryDel(key);
  }
}

}  // namespace Mlag
