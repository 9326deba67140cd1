// The forwarding-abstraction layer's allocator of software tunnel group ids, made from the
// common data; the MAC address and VXLAN machines hold it.
#pragma once

#include "platform/ixo/IxoCommonSmData.h"
#include "platform/qor/Ptr.h"

namespace Ixo {

class SwTunnelGroupIdManager : public Qor::PtrInterface {
 public:
  explicit SwTunnelGroupIdManager(const Qor::Ptr<IxoCommonSmData>& acsd) : acsd_(acsd) {}
  const char* fwkType() const override { return "Ixo::SwTunnelGroupIdManager"; }
  const Qor::Ptr<IxoCommonSmData>& acsd() const { return acsd_; }

 private:
  Qor::Ptr<IxoCommonSmData> acsd_;
};

}  // namespace Ixo
