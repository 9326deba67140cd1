// Layer-2 RIB state read from the state database: the flood set output and the host input
// and output.
#pragma once

#include <ostream>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingTypes.h"
#include "platform/state/StateEntity.h"

namespace L2Rib {

class FloodSetOutput final : public StateTypes::StateEntity<FloodSetOutput> {
 public:
  static constexpr const char* kTypeName = "L2Rib::FloodSetOutput";
  using StateEntity::StateEntity;
};

class HostInput final : public StateTypes::StateEntity<HostInput> {
 public:
  static constexpr const char* kTypeName = "L2Rib::HostInput";
  using StateEntity::StateEntity;
};

// One host of the layer-2 RIB output with the source that gave it; the default value (no
// interface, no source) stands for no host.
struct HostAndSource {
  enum class Source : U8 { none = 0, local = 1, remote = 2, peer = 3 };
  Bridging::MacVlanPair key;
  Ovix::IntfId intf;
  Source source = Source::none;
  friend bool operator==(const HostAndSource&, const HostAndSource&) = default;
  friend std::ostream& operator<<(std::ostream& os, const HostAndSource& h) {
    return os << "HostAndSource(" << h.key << ", " << h.intf << ", " << static_cast<unsigned>(h.source) << ")";
  }
};

// The hosts the layer-2 RIB selected, by MAC and VLAN. An absent key reads as the default.
class HostOutput final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "L2Rib::HostOutput";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onHost(const Bridging::MacVlanPair&) {}
  };

  explicit HostOutput(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        host_([this](const Bridging::MacVlanPair& k) { notifiees_.notify(&Notifiee::onHost, k); }, HostAndSource{}) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<Bridging::MacVlanPair, HostAndSource>& host() const { return host_; }
  HostAndSource host(const Bridging::MacVlanPair& k) const { return host_.value(k); }
  void hostIs(const HostAndSource& h) { host_.set(h.key, h); }
  void hostDel(const Bridging::MacVlanPair& k) { host_.del(k); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<Bridging::MacVlanPair, HostAndSource> host_;
};

}  // namespace L2Rib
