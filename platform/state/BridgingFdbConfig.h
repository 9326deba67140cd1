// The configured static MAC entries of one FID, keyed by MAC address.
#pragma once

#include <ostream>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingEntryType.h"
#include "platform/state/BridgingTypes.h"

namespace Bridging {

// One configured static MAC entry.
struct ConfiguredHost {
  Ovix::EthAddr address;
  Ovix::IntfId intf;
  EntryType entryType = EntryType::configuredStatic;

  friend bool operator==(const ConfiguredHost&, const ConfiguredHost&) = default;
  friend std::ostream& operator<<(std::ostream& os, const ConfiguredHost& h) {
    return os << "ConfiguredHost(" << h.address << ", " << h.intf << ", " << h.entryType << ")";
  }
};

class FdbConfig : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onConfiguredHost(const Ovix::EthAddr&) {}
  };

  explicit FdbConfig(Fid fid);
  const char* fwkType() const override { return "Bridging::FdbConfig"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  Fid fid() const { return fid_; }
  const Qor::HashMap<Ovix::EthAddr, ConfiguredHost>& configuredHost() const { return configuredHost_; }
  // The entry of a MAC, or null.
  const ConfiguredHost* configuredHost(const Ovix::EthAddr& mac) const { return configuredHost_.find(mac); }
  // Adds or replaces the entry of host.address.
  void configuredHostIs(const ConfiguredHost& host) { configuredHost_.set(host.address, host); }
  void configuredHostDel(const Ovix::EthAddr& mac) { configuredHost_.del(mac); }

 private:
  Fid fid_;
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<Ovix::EthAddr, ConfiguredHost> configuredHost_;
};

}  // namespace Bridging
