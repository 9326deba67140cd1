/*
 * Makes agents from registered type names and starts them in a fixed order: attributes, then
 * notifications, then doPreInit and doInit. The constructor registers the state types, so they are
 * in place before an agent made here can mount.
 */
#include "platform/agent/AgentHost.h"

#include <dlfcn.h>

#include "platform/qor/Trace.h"
#include "platform/qor/TypeRegistry.h"

namespace AgentBase {
namespace {

Qor::TraceFacility& hostTrace() {
  static Qor::TraceFacility& facility = Qor::traceFacility("AgentHost");
  return facility;
}

}  // namespace

AgentHost::AgentHost(const Qor::Ptr<Lodex::EntityManager>& em,
                     const Qor::Ptr<Redundancy::RedundancyStatus>& redundancyStatus, U16 cellId,
                     Qor::String8 cellPath)
    : em_(em), redundancyStatus_(redundancyStatus), cellId_(cellId), cellPath_(std::move(cellPath)) {
  stateTypesRegister();
}

std::string AgentHost::loadLibrary(const std::string& path) {
  // RTLD_GLOBAL: the library's symbols serve libraries loaded after it.
  if (::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) != nullptr) return {};
  // dlerror() may return null; the fallback text keeps the result non-empty, since empty means
  // success.
  const char* err = ::dlerror();
  return err != nullptr ? err : "dlopen failed";
}

Qor::Ptr<CAgent> AgentHost::agentIs(const std::string& typeName, const Qor::Name& agentName,
                                    const Qor::String8& lodexName) {
  Qor::Ptr<CAgent> agent = Qor::ptrCast<CAgent>(Qor::newEntityOfType(typeName, agentName));
  if (!agent) {
    QTRACE(hostTrace(), 0, "AgentHost::agentIs no agent type " << typeName);
    return nullptr;
  }
  // The attributes go in before doInit, where an agent mounts its state and may need them.
  agent->agentLodexNameIs(lodexName);
  agent->entityManagerIs(em_);
  agent->cellIdIs(cellId_);
  agent->cellPathIs(cellPath_);
  agent->redundancyStatusIs(redundancyStatus_);
  agent->hasNotificationActiveIs(true);
  // Stored before the start, so agents() already holds the agent while its doInit runs.
  agents_.push_back(agent);
  QTRACE(hostTrace(), 1, "AgentHost::agentIs " << typeName << " " << agentName);
  agent->doPreInit();
  agent->doInit();
  return agent;
}

}  // namespace AgentBase
