// MLAG state: the hosts the MLAG peer reports, the MLAG state of this switch, and the MLAG
// VXLAN status.
#pragma once

#include <functional>
#include <ostream>

#include "platform/ovix/EthAddr.h"
#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/state/BridgingEntryType.h"
#include "platform/state/StateEntity.h"

namespace Mlag {

struct HostEntryKey {
  U16 vlanId = 0;
  Ovix::EthAddr mac;
  friend bool operator==(const HostEntryKey&, const HostEntryKey&) = default;
  friend auto operator<=>(const HostEntryKey&, const HostEntryKey&) = default;
  friend std::ostream& operator<<(std::ostream& os, const HostEntryKey& k) {
    return os << "HostEntryKey(" << k.vlanId << ", " << k.mac << ")";
  }
};

// One host; the default value (empty interface) stands for no host.
struct HostEntry {
  HostEntryKey key;
  Ovix::IntfId intf;
  Bridging::EntryType entryType = Bridging::EntryType::learnedDynamic;
  friend bool operator==(const HostEntry&, const HostEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const HostEntry& e) {
    return os << "HostEntry(" << e.key << ", " << e.intf << ", " << e.entryType << ")";
  }
};

}  // namespace Mlag

template <>
struct std::hash<Mlag::HostEntryKey> {
  std::size_t operator()(const Mlag::HostEntryKey& k) const noexcept {
    return std::hash<U64>{}(k.mac.toU64() ^ (U64{k.vlanId} << 48));
  }
};

namespace Mlag {

class HostTable final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Mlag::HostTable";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onHostEntry(const HostEntryKey&) {}
  };

  explicit HostTable(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        hostEntry_([this](const HostEntryKey& k) { notifiees_.notify(&Notifiee::onHostEntry, k); }, HostEntry{}) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // An absent key reads as the default entry; writing the default deletes.
  const Qor::HashMap<HostEntryKey, HostEntry>& hostEntry() const { return hostEntry_; }
  HostEntry hostEntry(const HostEntryKey& k) const { return hostEntry_.value(k); }
  void hostEntryIs(const HostEntry& e) { hostEntry_.set(e.key, e); }
  void hostEntryDel(const HostEntryKey& k) { hostEntry_.del(k); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<HostEntryKey, HostEntry> hostEntry_;
};

enum class MlagState : U32 { inactive = 0, disabled = 1, negotiating = 2, primary = 3, secondary = 4 };

class Status final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Mlag::Status";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onMlagState() {}
    virtual void onMlagEnabled() {}
    virtual void onMlagIntf(const Ovix::IntfId&) {}
  };

  explicit Status(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        mlagIntf_([this](const Ovix::IntfId& i) { notifiees_.notify(&Notifiee::onMlagIntf, i); }) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  MlagState mlagState() const { return mlagState_; }
  void mlagStateIs(MlagState s) { Qor::assignAndNotify(mlagState_, s, notifiees_, &Notifiee::onMlagState); }
  // Whether MLAG is configured on this switch.
  bool mlagEnabled() const { return mlagEnabled_; }
  void mlagEnabledIs(bool v) { Qor::assignAndNotify(mlagEnabled_, v, notifiees_, &Notifiee::onMlagEnabled); }
  // The LAG interfaces that are MLAG interfaces, shared with the peer.
  const Qor::OrderedSet<Ovix::IntfId>& mlagIntf() const { return mlagIntf_; }
  bool mlagIntf(const Ovix::IntfId& i) const { return mlagIntf_.contains(i); }
  void mlagIntfIs(const Ovix::IntfId& i) { mlagIntf_.add(i); }
  void mlagIntfDel(const Ovix::IntfId& i) { mlagIntf_.del(i); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  MlagState mlagState_ = MlagState::inactive;
  bool mlagEnabled_ = false;
  Qor::OrderedSet<Ovix::IntfId> mlagIntf_;
};

// Whether the MLAG state is one in which this switch takes its peer's hosts: primary or
// secondary. A missing status is not such a state.
inline bool isMlagPeerState(const Status* status) {
  return status != nullptr && (status->mlagState() == MlagState::primary || status->mlagState() == MlagState::secondary);
}

class VxlanStatus final : public StateTypes::StateEntity<VxlanStatus> {
 public:
  static constexpr const char* kTypeName = "Mlag::VxlanStatus";
  using StateEntity::StateEntity;
};

}  // namespace Mlag
