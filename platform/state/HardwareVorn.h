// Chip family state of the state database: the chip CLI configuration, the VLAN-to-VNI maps,
// the MAC learning switch, router MAC directories and the PCI device status directory.
#pragma once

#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/RouterMacDir.h"
#include "platform/state/StateEntity.h"
#include "platform/state/VlanToVniMapConfig.h"
#include "platform/state/VlanToVniMapStatus.h"

namespace Hardware {

class PciDeviceStatusDir final : public StateTypes::StateEntity<PciDeviceStatusDir> {
 public:
  static constexpr const char* kTypeName = "Hardware::PciDeviceStatusDir";
  using StateEntity::StateEntity;
};

namespace Vorn {

// The chip CLI configuration ("hardware/vorn/system/config/cli").
class CliConfig final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Hardware::Vorn::CliConfig";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onHwMacTablePollingInterval() {}
  };

  explicit CliConfig(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Seconds between polls of the hardware MAC table; 0 until configured.
  Qor::Seconds hwMacTablePollingInterval() const { return hwMacTablePollingInterval_; }
  void hwMacTablePollingIntervalIs(Qor::Seconds s) {
    Qor::assignAndNotify(hwMacTablePollingInterval_, s, notifiees_, &Notifiee::onHwMacTablePollingInterval);
  }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::Seconds hwMacTablePollingInterval_ = 0.0;
};

namespace Feature {

// The per-interface MAC learning switch ("hardware/vorn/feature/config/maclearning").
class MacLearning final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Hardware::Vorn::Feature::MacLearning";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onLearnEnable(const Ovix::IntfId&) {}
  };

  explicit MacLearning(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        learnEnable_([this](const Ovix::IntfId& i) { notifiees_.notify(&Notifiee::onLearnEnable, i); }) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<Ovix::IntfId, bool>& learnEnable() const { return learnEnable_; }
  const bool* learnEnable(const Ovix::IntfId& i) const { return learnEnable_.find(i); }
  void learnEnableIs(const Ovix::IntfId& i, bool enable) { learnEnable_.set(i, enable); }
  void learnEnableDel(const Ovix::IntfId& i) { learnEnable_.del(i); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<Ovix::IntfId, bool> learnEnable_;
};

}  // namespace Feature
}  // namespace Vorn
}  // namespace Hardware
