// Keeps an output MLAG host table equal to an input one: every host of the input is copied,
// every change follows. With initialSync the first full copy runs at construction; without
// it, at the next turn of the loop (the input may still be filling in this turn).
#pragma once

#include <memory>

#include "platform/qor/Clock.h"
#include "platform/state/Mlag.h"

namespace Mlag {

class HostTableCodef : public Qor::PtrInterface {
 public:
  HostTableCodef(const Qor::Ptr<const HostTable>& hostTableIn, const Qor::Ptr<HostTable>& hostTableOut,
                 const Qor::Ptr<const Qor::Clock>& clock, bool initialSync);
  static Qor::Ptr<HostTableCodef> HostTableCodefIs(const Qor::Ptr<const HostTable>& hostTableIn,
                                                   const Qor::Ptr<HostTable>& hostTableOut,
                                                   const Qor::Ptr<const Qor::Clock>& clock, bool initialSync);
  const char* fwkType() const override { return "Mlag::HostTableCodef"; }

  const Qor::Ptr<const HostTable>& hostTableIn() const { return hostTableIn_; }
  const Qor::Ptr<HostTable>& hostTableOut() const { return hostTableOut_; }
  bool synced() const { return synced_; }

  // Copies every host of the input and drops output hosts the input no longer has.
  void handleSync();
  // Copies one host (or its absence).
  void handleHostEntry(const HostEntryKey& key);

 private:
  class QorHostTableIn : public Qor::Reactor<const HostTable> {
   public:
    QorHostTableIn(HostTableCodef* owner, const Qor::Ptr<const HostTable>& t)
        : Qor::Reactor<const HostTable>(owner, t), owner_(owner) {}
    void onHostEntry(const HostEntryKey& key) override { owner_->handleHostEntry(key); }

   private:
    HostTableCodef* owner_;  // not owned
  };
  class QorSyncTimer : public Qor::ClockReactor {
   public:
    QorSyncTimer(HostTableCodef* owner, const Qor::Ptr<const Qor::Clock>& clock)
        : Qor::ClockReactor(owner, clock), owner_(owner) {}
    void onTime() override { owner_->handleSync(); }

   private:
    HostTableCodef* owner_;  // not owned
  };

  Qor::Ptr<const HostTable> hostTableIn_;
  Qor::Ptr<HostTable> hostTableOut_;
  std::unique_ptr<QorHostTableIn> qorHostTableIn_;
  std::unique_ptr<QorSyncTimer> syncTimer_;
  bool synced_ = false;
};

}  // namespace Mlag
