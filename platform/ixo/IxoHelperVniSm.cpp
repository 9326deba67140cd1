/*
 * Ties the machine to the configuration it watches through one reactor, which passes a changed
 * VLAN to handleVlanVniMap; the watched configuration can be swapped or dropped later.
 */
#include "platform/ixo/IxoHelperVniSm.h"

#include "platform/ixo/IxoVxlanTrace.h"

namespace IxoHelper {

IxoHelperVniSm::IxoHelperVniSm(const Qor::Ptr<const IxoHelperVniConfig>& helperVniConfig,
                               const Qor::Ptr<IxoHelperVniStatus>& helperVniStatus)
    : qorHelperVniConfig_(this, helperVniConfig), helperVniStatus_(helperVniStatus) {
  Ixo::VXLAN::traceMade("IxoHelperVniSm");
}

IxoHelperVniSm::~IxoHelperVniSm() { Ixo::VXLAN::traceReleased("IxoHelperVniSm"); }

// Only the watch ends; helperVniStatus_ keeps its reference.
void IxoHelperVniSm::helperVniConfigDel() { qorHelperVniConfig_.notifierIs(nullptr); }

void IxoHelperVniSm::helperVniConfigIs(const Qor::Ptr<const IxoHelperVniConfig>& helperVniConfig) {
  qorHelperVniConfig_.notifierIs(helperVniConfig);
}

}  // namespace IxoHelper
