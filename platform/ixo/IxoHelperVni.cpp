/*
 * Makes the helper with an empty configuration and status, and replaces either one only when it is
 * absent or has another name.
 */
#include "platform/ixo/IxoHelperVni.h"

#include "platform/ixo/IxoVxlanTrace.h"

namespace IxoHelper {

IxoHelperVni::IxoHelperVni(Qor::Name name)
    : Qor::Entity(std::move(name)),
      config_(Qor::makePtr<IxoHelperVniConfig>("config")),
      status_(Qor::makePtr<IxoHelperVniStatus>("status")) {
  Ixo::VXLAN::traceMade("IxoHelperVni " + this->name());
}

IxoHelperVni::~IxoHelperVni() { Ixo::VXLAN::traceReleased("IxoHelperVni " + name()); }

void IxoHelperVni::configIs(const Qor::Name& name) {
  // A replacement starts empty: the entries and observers of the old configuration are not carried
  // over.
  if (!config_ || config_->name() != name) config_ = Qor::makePtr<IxoHelperVniConfig>(name);
}

void IxoHelperVni::statusIs(const Qor::Name& name) {
  if (!status_ || status_->name() != name) status_ = Qor::makePtr<IxoHelperVniStatus>(name);
}

}  // namespace IxoHelper
