// Interface state directories. The agent hands them to the forwarding-abstraction layer's
// machines; the LAG state machine reads the members of each LAG.
#pragma once

#include <vector>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/state/StateEntity.h"

namespace Interface {

// The seven directories from here to VlanIntfConfigDir add only a type name to what StateEntity
// gives them. Each passes itself as the template argument, so each has a base class of its own,
// and a pointer to one directory does not convert to a pointer to another.
class AllEthPhyIntfConfigDir final : public StateTypes::StateEntity<AllEthPhyIntfConfigDir> {
 public:
  static constexpr const char* kTypeName = "Interface::AllEthPhyIntfConfigDir";
  using StateEntity::StateEntity;
};

class AllEthPhyIntfStatusDir final : public StateTypes::StateEntity<AllEthPhyIntfStatusDir> {
 public:
  static constexpr const char* kTypeName = "Interface::AllEthPhyIntfStatusDir";
  using StateEntity::StateEntity;
};

class EthIntfStatusDir final : public StateTypes::StateEntity<EthIntfStatusDir> {
 public:
  static constexpr const char* kTypeName = "Interface::EthIntfStatusDir";
  using StateEntity::StateEntity;
};

class VlanIntfStatusDir final : public StateTypes::StateEntity<VlanIntfStatusDir> {
 public:
  static constexpr const char* kTypeName = "Interface::VlanIntfStatusDir";
  using StateEntity::StateEntity;
};

class AllIntfStatusDir final : public StateTypes::StateEntity<AllIntfStatusDir> {
 public:
  static constexpr const char* kTypeName = "Interface::AllIntfStatusDir";
  using StateEntity::StateEntity;
};

class AllIntfStatusLocalDir final : public StateTypes::StateEntity<AllIntfStatusLocalDir> {
 public:
  static constexpr const char* kTypeName = "Interface::AllIntfStatusLocalDir";
  using StateEntity::StateEntity;
};

class VlanIntfConfigDir final : public StateTypes::StateEntity<VlanIntfConfigDir> {
 public:
  static constexpr const char* kTypeName = "Interface::VlanIntfConfigDir";
  using StateEntity::StateEntity;
};

// The LAG interfaces and their active members.
class EthLagIntfStatusDir final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Interface::EthLagIntfStatusDir";
  // The callback has an empty body, so a listener overrides it only if it follows members.
  class Notifiee : public Qor::NotifieeBase {
   public:
    // Carries only the LAG's key, not the change; a listener looks the key up in member() to learn
    // the present list, or that the entry is gone.
    virtual void onMember(const Ovix::IntfId& /*lag*/) {}
  };

  explicit EthLagIntfStatusDir(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        member_([this](const Ovix::IntfId& lag) { notifiees_.notify(&Notifiee::onMember, lag); }) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // LAG interface to its members, in member order; a LAG without entry has no status.
  const Qor::OrderedMap<Ovix::IntfId, std::vector<Ovix::IntfId>>& member() const { return member_; }
  // Replaces the whole list rather than adding to it: after {a, b}, a call with {b, c} leaves {b,
  // c}, so a caller must pass each member that stays.
  void memberIs(const Ovix::IntfId& lag, const std::vector<Ovix::IntfId>& members) { member_.set(lag, members); }
  void memberDel(const Ovix::IntfId& lag) { member_.del(lag); }

 private:
  // Mutable so that readers holding a const directory can still register through notifierList().
  // Declared before member_, whose callback uses it, so it is built first and destroyed last.
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Ovix::IntfId, std::vector<Ovix::IntfId>> member_;
};

}  // namespace Interface
