// The fast-reboot status ("zup/hardware/status"): how this start came about.
#pragma once

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Zup {

// Records the startup mode together with whether it has been published, and tells notifiees when
// either changes. Readers must check startupModeValid() or use hitlessReload(), because an
// unpublished mode also reads as normal.
enum class StartupMode : U8 { normal = 0, hitlessReload = 1 };

class ZupStatus final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Zup::ZupStatus";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onStartupMode() {}
  };

  explicit ZupStatus(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Whether startupMode has been published.
  bool startupModeValid() const { return startupModeValid_; }
  StartupMode startupMode() const { return startupMode_; }
  void startupModeIs(StartupMode m) {
    // The valid flag is tested so that a first write of normal, which equals the initial value,
    // still publishes and notifies; a second write of normal returns here.
    if (startupModeValid_ && startupMode_ == m) return;
    startupModeValid_ = true;
    startupMode_ = m;
    // Runs after both fields are set, so notifiees read the new state.
    notifiees_.notify(&Notifiee::onStartupMode);
  }
  // A published hitless reload.
  bool hitlessReload() const { return startupModeValid_ && startupMode_ == StartupMode::hitlessReload; }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  bool startupModeValid_ = false;
  StartupMode startupMode_ = StartupMode::normal;
};

}  // namespace Zup
