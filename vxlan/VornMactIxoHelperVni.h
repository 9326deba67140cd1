// The chip family's VNI helper, handed to the forwarding-abstraction layer's VNI machine. Its
// helper VNI configuration and status are served by VornMactHelperVniSm.
#pragma once

#include "platform/ixo/IxoHelperVni.h"

namespace Hardware::VornMact {

class VornMactIxoHelperVni : public IxoHelper::IxoHelperVni {
 public:
  explicit VornMactIxoHelperVni(Qor::Name name) : IxoHelper::IxoHelperVni(std::move(name)) {}
  const char* fwkType() const override { return "Hardware::VornMact::VornMactIxoHelperVni"; }

  // Traces only; the map is verified through its status.
  void verifyHwVni() override;
};

}  // namespace Hardware::VornMact
