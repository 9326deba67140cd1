// Routing state: whether IPv4 and IPv6 routing are on, the IP statuses and the FHRP virtual
// router MAC status.
#pragma once

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/StateEntity.h"

namespace StateTypes {

// Routing information: the routing flag of one address family.
template <class Self>
class RoutingInfoBase : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onRouting() {}
  };

  explicit RoutingInfoBase(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return Self::kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  bool routing() const { return routing_; }
  void routingIs(bool v) { Qor::assignAndNotify(routing_, v, notifiees_, &Notifiee::onRouting); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  bool routing_ = false;
};

}  // namespace StateTypes

namespace Routing {

class RoutingInfo final : public StateTypes::RoutingInfoBase<RoutingInfo> {
 public:
  static constexpr const char* kTypeName = "Routing::RoutingInfo";
  using RoutingInfoBase::RoutingInfoBase;
};

namespace Fhrp {

class VirtualRouterMacStatus final : public StateTypes::StateEntity<VirtualRouterMacStatus> {
 public:
  static constexpr const char* kTypeName = "Routing::Fhrp::VirtualRouterMacStatus";
  using StateEntity::StateEntity;
};

}  // namespace Fhrp
}  // namespace Routing

namespace Routing6 {

class RoutingInfo final : public StateTypes::RoutingInfoBase<RoutingInfo> {
 public:
  static constexpr const char* kTypeName = "Routing6::RoutingInfo";
  using RoutingInfoBase::RoutingInfoBase;
};

}  // namespace Routing6

namespace Ip {

class Status final : public StateTypes::StateEntity<Status> {
 public:
  static constexpr const char* kTypeName = "Ip::Status";
  using StateEntity::StateEntity;
};

}  // namespace Ip

namespace Ip6 {

class Status final : public StateTypes::StateEntity<Status> {
 public:
  static constexpr const char* kTypeName = "Ip6::Status";
  using StateEntity::StateEntity;
};

}  // namespace Ip6
