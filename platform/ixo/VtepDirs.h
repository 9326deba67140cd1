// The VTEP and VTEP-group configuration and status directories that the forwarding-abstraction
// layer's VXLAN machines share. Only those machines read them.
#pragma once

#include "platform/ixo/IxoVxlanTrace.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Ixo::VXLAN {

// One body serves four directory types. The template argument is the address of a named character
// array, so each array yields a distinct class and a configuration directory is not the same type
// as a status directory.
template <const char* kType>
class VtepDir final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = kType;
  class Notifiee : public Qor::NotifieeBase {};

  // The parameter has already been moved from and hides the member function, so this->name() is
  // needed to trace the stored name.
  explicit VtepDir(Qor::Name name) : Qor::Entity(std::move(name)) {
    traceMade(std::string(kTypeName) + " " + this->name());
  }
  ~VtepDir() override { traceReleased(std::string(kTypeName) + " " + name()); }
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
};

// These are named inline arrays because a string literal cannot be a template argument, and inline
// gives each one address, hence one type, across all translation units.
inline constexpr char kVtepConfigDirType[] = "Ixo::VXLAN::VtepConfigDir";
inline constexpr char kVtepStatusDirType[] = "Ixo::VXLAN::VtepStatusDir";
inline constexpr char kVtepGroupConfigDirType[] = "Ixo::VXLAN::VtepGroupConfigDir";
inline constexpr char kVtepGroupStatusDirType[] = "Ixo::VXLAN::VtepGroupStatusDir";
using VtepConfigDir = VtepDir<kVtepConfigDirType>;
using VtepStatusDir = VtepDir<kVtepStatusDirType>;
using VtepGroupConfigDir = VtepDir<kVtepGroupConfigDirType>;
using VtepGroupStatusDir = VtepDir<kVtepGroupStatusDirType>;

}  // namespace Ixo::VXLAN
