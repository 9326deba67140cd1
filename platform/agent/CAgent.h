// The agent framework's agent base. The framework makes an agent by type name, sets the base
// attributes, then calls doPreInit and doInit; an agent mounts its state in doInit and gets
// the outcome in doMountsComplete (through Lodex::Mounter::handleMountStatus).
#pragma once

#include <string>
#include <string_view>

#include "platform/lodex/EntityManager.h"
#include "platform/lodex/Mounter.h"
#include "platform/state/RedundancyStatus.h"

namespace AgentBase {

class CAgent : public Lodex::Mounter {
 public:
  explicit CAgent(Qor::Name name) : Lodex::Mounter(std::move(name)) {}
  const char* fwkType() const override { return "AgentBase::CAgent"; }

  // The agent's name in the state database.
  const Qor::String8& agentLodexName() const { return agentLodexName_; }
  void agentLodexNameIs(const Qor::String8& v) { agentLodexName_ = v; }
  const Qor::Ptr<Lodex::EntityManager>& entityManager() const { return entityManager_; }
  void entityManagerIs(const Qor::Ptr<Lodex::EntityManager>& v) { entityManager_ = v; }
  U16 cellId() const { return cellId_; }
  void cellIdIs(U16 v) { cellId_ = v; }
  const Qor::String8& cellPath() const { return cellPath_; }
  void cellPathIs(const Qor::String8& v) { cellPath_ = v; }
  const Qor::Ptr<Redundancy::RedundancyStatus>& redundancyStatus() const { return redundancyStatus_; }
  void redundancyStatusIs(const Qor::Ptr<Redundancy::RedundancyStatus>& v) { redundancyStatus_ = v; }

  // The text form of a named attribute, empty for an unknown name.
  virtual std::string attributeString(std::string_view attribute) const;
  virtual void doPreInit() {}
  virtual void doInit() {}

 private:
  Qor::String8 agentLodexName_;
  Qor::Ptr<Lodex::EntityManager> entityManager_;
  U16 cellId_ = 0;
  Qor::String8 cellPath_;
  Qor::Ptr<Redundancy::RedundancyStatus> redundancyStatus_;
};

}  // namespace AgentBase
