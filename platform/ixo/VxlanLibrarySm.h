// The base of the forwarding-abstraction layer's VXLAN machine stand-ins. Each is made by its
// factory, holds the inputs it was made with for its life and programs nothing; it traces its
// creation and being marked initialized on "IxoVxlan"; each machine traces its own release.
#pragma once

#include "platform/ixo/IxoBaseSm.h"
#include "platform/ixo/IxoVxlanTrace.h"

namespace Ixo::VXLAN {

class VxlanLibrarySm : public IxoBaseSm {
 public:
  explicit VxlanLibrarySm(const char* smName) : smName_(smName) {
    QTRACE(ixoVxlanTrace(), 5, smName_ << "::" << smName_ << "Is");
  }
  const char* smName() const { return smName_; }

  void initializedIs(bool initialized) override {
    QTRACE(ixoVxlanTrace(), 5, smName_ << "::initializedIs " << (initialized ? "true" : "false"));
    IxoBaseSm::initializedIs(initialized);
  }

 private:
  const char* smName_;
};

}  // namespace Ixo::VXLAN
