// The forwarding-abstraction layer's tunnel configuration and status directories: one entry
// entity per tunnel key. What an entry holds only the layer's VXLAN machines read.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Ixo {

class IxoTunnelConfig final : public Qor::Entity {
 public:
  using Qor::Entity::Entity;
  const char* fwkType() const override { return "Ixo::IxoTunnelConfig"; }
};

class IxoTunnelStatus final : public Qor::Entity {
 public:
  using Qor::Entity::Entity;
  const char* fwkType() const override { return "Ixo::IxoTunnelStatus"; }
};

// A directory of tunnel entries by key, notifying per key added or removed.
template <class Entry, const char* kType>
class IxoTunnelDir final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = kType;
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onEntry(U32 /*key*/) {}
  };

  explicit IxoTunnelDir(Qor::Name name = {})
      : Qor::Entity(std::move(name)), entry_([this](const U32& k) { notifiees_.notify(&Notifiee::onEntry, k); }) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // The entry of a key, or null.
  Qor::Ptr<Entry> entry(U32 key) const { return entry_.value(key); }
  std::size_t entryCount() const { return entry_.size(); }
  // Creator: keeps an existing entry of the key, else makes one named after the key.
  Qor::Ptr<Entry> entryIs(U32 key) {
    if (Qor::Ptr<Entry> e = entry(key)) return e;
    Qor::Ptr<Entry> e = Qor::makePtr<Entry>(std::to_string(key));
    entry_.set(key, e);
    return e;
  }
  void entryDel(U32 key) { entry_.del(key); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<U32, Qor::Ptr<Entry>> entry_;
};

inline constexpr char kIxoTunnelConfigDirType[] = "Ixo::IxoTunnelConfigDir";
inline constexpr char kIxoTunnelStatusDirType[] = "Ixo::IxoTunnelStatusDir";
using IxoTunnelConfigDir = IxoTunnelDir<IxoTunnelConfig, kIxoTunnelConfigDirType>;
using IxoTunnelStatusDir = IxoTunnelDir<IxoTunnelStatus, kIxoTunnelStatusDirType>;

}  // namespace Ixo
