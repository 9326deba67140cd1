// The shared-memory copy of the bridging status (Grove table "bridging/status"): one learned
// host per FID and MAC, at most the capacity its mount description gave, and the process that
// writes it. Other processes read it; only its writer changes it.
#pragma once

#include <ostream>

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingFdbStatus.h"
#include "platform/state/BridgingTypes.h"

namespace Grove {

// The process that owns a table's writer role.
struct WriterId {
  Qor::String8 name;
  S32 pid = 0;
  bool empty() const { return name.empty() && pid == 0; }
  friend bool operator==(const WriterId&, const WriterId&) = default;
  friend std::ostream& operator<<(std::ostream& os, const WriterId& w) { return os << w.name << "(" << w.pid << ")"; }
};

namespace Bridging {

class Status final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Grove::Bridging::Status";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onGroveFdbStatus(const ::Bridging::HostKey&) {}
  };

  explicit Status(Qor::Name name = {}, U32 capacity = 0)
      : Qor::Entity(std::move(name)),
        capacity_(capacity),
        groveFdbStatus_([this](const ::Bridging::HostKey& k) { notifiees_.notify(&Notifiee::onGroveFdbStatus, k); }) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  U32 capacity() const { return capacity_; }
  void capacityIs(U32 n) { capacity_ = n; }
  const WriterId& writer() const { return writer_; }
  void writerIs(const WriterId& w) { writer_ = w; }

  const Qor::HashMap<::Bridging::HostKey, ::Bridging::LearnedHost>& groveFdbStatus() const { return groveFdbStatus_; }
  const ::Bridging::LearnedHost* groveFdbStatus(const ::Bridging::HostKey& k) const { return groveFdbStatus_.find(k); }
  // False when a new host finds the table at its capacity; a host already held is replaced.
  bool groveFdbStatusIs(const ::Bridging::HostKey& k, const ::Bridging::LearnedHost& host) {
    if (!groveFdbStatus_.contains(k) && groveFdbStatus_.size() >= capacity_) return false;
    groveFdbStatus_.set(k, host);
    return true;
  }
  void groveFdbStatusDel(const ::Bridging::HostKey& k) { groveFdbStatus_.del(k); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  U32 capacity_;
  WriterId writer_;
  Qor::HashMap<::Bridging::HostKey, ::Bridging::LearnedHost> groveFdbStatus_;
};

}  // namespace Bridging
}  // namespace Grove
