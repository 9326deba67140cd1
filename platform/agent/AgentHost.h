// The agent framework's host: loads agent libraries, makes an agent by its type name, gives it
// the base attributes and starts it. The agent then runs on the activity loop: its mount
// group completes at a later turn and calls doMountsComplete.
#pragma once

#include <string>
#include <vector>

#include "platform/agent/CAgent.h"
#include "platform/lodex/EntityManager.h"
#include "platform/state/RedundancyStatus.h"

namespace AgentBase {

class AgentHost {
 public:
  // Registers the state database's types, so mounts can make the entities they name.
  AgentHost(const Qor::Ptr<Lodex::EntityManager>& em, const Qor::Ptr<Redundancy::RedundancyStatus>& redundancyStatus,
            U16 cellId, Qor::String8 cellPath);

  // Loads a shared library; loading registers the agent types it holds. Returns an error text,
  // empty on success. The library stays loaded for the life of the process.
  static std::string loadLibrary(const std::string& path);

  // Makes the agent of typeName named agentName, sets its base attributes (its state-database
  // name is lodexName) and runs doPreInit and doInit. Null when the type name is unknown or
  // does not name an agent.
  Qor::Ptr<CAgent> agentIs(const std::string& typeName, const Qor::Name& agentName, const Qor::String8& lodexName);
  const std::vector<Qor::Ptr<CAgent>>& agents() const { return agents_; }

  const Qor::Ptr<Lodex::EntityManager>& entityManager() const { return em_; }
  const Qor::Ptr<Redundancy::RedundancyStatus>& redundancyStatus() const { return redundancyStatus_; }

 private:
  Qor::Ptr<Lodex::EntityManager> em_;
  Qor::Ptr<Redundancy::RedundancyStatus> redundancyStatus_;
  U16 cellId_;
  Qor::String8 cellPath_;
  std::vector<Qor::Ptr<CAgent>> agents_;
};

// Registers every state type an agent may mount (idempotent).
void stateTypesRegister();

}  // namespace AgentBase
