// State types of the MAC table agent's own paths: host flush requests and reports, and the
// data-plane remote MAC learning configuration and statuses.
#pragma once

#include <functional>
#include <ostream>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/DataPlaneRemoteMacLearning.h"
#include "platform/state/StateEntity.h"

namespace Hardware::VornMact {

// Carries host flush requests and reports in two directories, both hash maps keyed by VLAN and
// interface. Writers store a record, and the callback given to the map at construction forwards
// the key to the directory's notifiees. Only the key is passed on, so a notifiee looks the record
// up in the directory itself.
struct HostFlushKey {
  U16 vlanId = 0;  // 0: no VLAN
  Ovix::IntfId intf;
  friend bool operator==(const HostFlushKey&, const HostFlushKey&) = default;
  // Compares in member order, VLAN first: (10, any interface) sorts before (20, any interface).
  // Swapping the members would change the order.
  friend auto operator<=>(const HostFlushKey&, const HostFlushKey&) = default;
  friend std::ostream& operator<<(std::ostream& os, const HostFlushKey& k) {
    return os << "HostFlushKey(" << k.vlanId << ", " << k.intf << ")";
  }
};

struct HostFlushRequest {
  HostFlushKey key;
  Qor::Seconds requestTime = 0.0;
  // The time counts too: two requests for the same key with different times are unequal.
  friend bool operator==(const HostFlushRequest&, const HostFlushRequest&) = default;
};

struct HostFlushReport {
  HostFlushKey key;
  Qor::Seconds time = 0.0;
  friend bool operator==(const HostFlushReport&, const HostFlushReport&) = default;
};

}  // namespace Hardware::VornMact

// Specialised between the two namespace blocks because it must be declared before the directories
// below use HostFlushKey as a hash map key.
template <>
struct std::hash<Hardware::VornMact::HostFlushKey> {
  std::size_t operator()(const Hardware::VornMact::HostFlushKey& k) const noexcept {
    // Mixes both members that equality compares, so equal keys hash alike; a new key member that
    // takes part in equality may be added here too.
    return std::hash<Ovix::IntfId>{}(k.intf) ^ (std::hash<U16>{}(k.vlanId) << 1);
  }
};

namespace Hardware::VornMact {

class HostFlushRequestDir final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Hardware::VornMact::HostFlushRequestDir";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onFlushRequest(const HostFlushKey&) {}
  };

  explicit HostFlushRequestDir(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        flushRequest_([this](const HostFlushKey& k) { notifiees_.notify(&Notifiee::onFlushRequest, k); }) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<HostFlushKey, HostFlushRequest>& flushRequest() const { return flushRequest_; }
  // Files the request under its own key. The two-argument overload does not ensure this, so
  // readers of the map must not assume that the map key equals the key inside the value.
  void flushRequestIs(const HostFlushRequest& r) { flushRequest_.set(r.key, r); }
  // A writer of the state database may store a value under a key other than its own.
  void flushRequestIs(const HostFlushKey& k, const HostFlushRequest& r) { flushRequest_.set(k, r); }
  void flushRequestDel(const HostFlushKey& k) { flushRequest_.del(k); }

 private:
  // Declared before the map so that it is built first and destroyed last; the map's callback uses
  // it. Mutable because the const notifierList() hands out a non-const reference.
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<HostFlushKey, HostFlushRequest> flushRequest_;
};

class HostFlushReportDir final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Hardware::VornMact::HostFlushReportDir";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onFlushReport(const HostFlushKey&) {}
  };

  explicit HostFlushReportDir(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        flushReport_([this](const HostFlushKey& k) { notifiees_.notify(&Notifiee::onFlushReport, k); }) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<HostFlushKey, HostFlushReport>& flushReport() const { return flushReport_; }
  // The sole way to add a report, so a stored report's key matches its map key, unlike in the
  // request directory.
  void flushReportIs(const HostFlushReport& r) { flushReport_.set(r.key, r); }
  void flushReportDel(const HostFlushKey& k) { flushReport_.del(k); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<HostFlushKey, HostFlushReport> flushReport_;
};

}  // namespace Hardware::VornMact
