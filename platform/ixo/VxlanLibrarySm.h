// The base of the forwarding-abstraction layer's VXLAN machine stand-ins. Each is made by its
// factory, holds the inputs it was made with, in the factory's order, for its life and
// programs nothing. On "IxoVxlan" it traces its creation and being marked initialized at
// level 5, and its release at level 9, before it lets its inputs go.
#pragma once

#include <cstddef>
#include <tuple>

#include "platform/ixo/IxoBaseSm.h"
#include "platform/ixo/IxoVxlanTrace.h"

namespace Ixo::VXLAN {

template <class Self, class... Inputs>
class VxlanLibrarySm : public IxoBaseSm {
 public:
  explicit VxlanLibrarySm(const Qor::Ptr<Inputs>&... inputs) : inputs_(inputs...) {
    QTRACE(ixoVxlanTrace(), 5, Self::kName << "::" << Self::kName << "Is");
  }
  ~VxlanLibrarySm() override { traceReleased(Self::kName); }

  // The factory: a new machine with its notification active.
  static Qor::Ptr<Self> factory(const Qor::Ptr<Inputs>&... inputs) {
    Qor::Ptr<Self> sm = Qor::makePtr<Self>(inputs...);
    sm->hasNotificationActiveIs(true);
    return sm;
  }

  void initializedIs(bool initialized) override {
    QTRACE(ixoVxlanTrace(), 5, Self::kName << "::initializedIs " << (initialized ? "true" : "false"));
    IxoBaseSm::initializedIs(initialized);
  }

  // The inputs, in the factory's order, for comparing with another set.
  auto inputs() const {
    return std::apply([](const auto&... p) { return std::tuple(p.get()...); }, inputs_);
  }

 protected:
  template <std::size_t I>
  const auto& input() const {
    return std::get<I>(inputs_);
  }

 private:
  std::tuple<Qor::Ptr<Inputs>...> inputs_;
};

}  // namespace Ixo::VXLAN
