// The base of the forwarding-abstraction layer's state machines: a machine acts once it has
// been marked initialized.
#pragma once

#include "platform/qor/Ptr.h"

namespace Ixo {

class IxoBaseSm : public Qor::PtrInterface {
 public:
  const char* fwkType() const override { return "Ixo::IxoBaseSm"; }
  bool initialized() const { return initialized_; }
  virtual void initializedIs(bool initialized) { initialized_ = initialized; }

 private:
  bool initialized_ = false;
};

}  // namespace Ixo
