/*
 * Matches requests with callbacks from both sides: a directory notification looks up the callback
 * for one request, and a newly registered callback goes over the requests already there. Both
 * paths meet in handleRequest, whose served check keeps a request from running twice, whichever
 * side came second.
 */
#include "platform/agent/AgentCommandRequestDirSm.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/qor/Trace.h"

namespace Agent {
namespace {

Qor::TraceFacility& dirSmTrace() {
  static Qor::TraceFacility& facility = Qor::traceFacility("AgentCommandRequestDirSm");
  return facility;
}

}  // namespace

AgentCommandRequestDirSm::AgentCommandRequestDirSm(const Qor::Ptr<Qor::PtrInterface>& activityConfig,
                                                   const Qor::Ptr<Qor::Dir>& requestDir)
    : activityConfig_(activityConfig), requestDir_(requestDir) {
  // Without a directory there is no reactor and callbacks are just stored; handleRequest uses
  // requestDir_ unchecked, so it needs a directory.
  if (requestDir_) qorRequestDir_ = std::make_unique<QorRequestDir>(this, requestDir_);
}

Qor::Ptr<AgentCommandRequestDirSm> AgentCommandRequestDirSm::AgentCommandRequestDirSmIs(
    const Qor::Ptr<Qor::PtrInterface>& activityConfig, const Qor::Ptr<Qor::Dir>& requestDir) {
  auto sm = Qor::makePtr<AgentCommandRequestDirSm>(activityConfig, requestDir);
  sm->hasNotificationActiveIs(true);
  return sm;
}

void AgentCommandRequestDirSm::agentCommandCallbackIs(const Qor::Ptr<AgentCommandCallback>& callback) {
  if (!callback) return;
  callbacks_[callback->commandType()] = callback;
  if (!requestDir_) return;
  // A snapshot of the names: a callback may add or remove requests while it serves one.
  std::vector<Qor::Name> names;
  for (const auto& [name, entity] : requestDir_->entities()) names.push_back(name);
  // Names of other command types are tried too; requests already served or still without a
  // callback return early.
  for (const Qor::Name& name : names) handleRequest(name);
}

Qor::Ptr<AgentCommandCallback> AgentCommandRequestDirSm::agentCommandCallback(const Qor::String8& commandType) const {
  auto it = callbacks_.find(commandType);
  return it == callbacks_.end() ? nullptr : it->second;
}

void AgentCommandRequestDirSm::handleRequest(const Qor::Name& name) {
  QTRACE(dirSmTrace(), 5, "AgentCommandRequestDirSm::handleRequest " << name);
  auto request = requestDir_->entity<AgentCommandRequest>(name);
  if (!request || request->served()) return;
  auto callback = agentCommandCallback(request->commandType());
  if (!callback) return;
  serve(request, callback);
}

void AgentCommandRequestDirSm::serve(const Qor::Ptr<AgentCommandRequest>& request,
                                     const Qor::Ptr<AgentCommandCallback>& callback) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    // Saved first, because the calls made while tracing may overwrite errno.
    const int error = errno;
    QTRACE(dirSmTrace(), 0,
           "AgentCommandRequestDirSm::serve " << request->name() << " no connection: " << std::strerror(error));
    // Counts as served, so no later notification or callback tries it again.
    request->clientSocketIs(-1);
    return;
  }
  // Marked before the callback runs: a notification or registration that arrives during
  // handleCommand finds the request served and leaves it.
  request->clientSocketIs(fds[0]);
  ++requestsServed_;
  callback->handleCommand(static_cast<U32>(fds[1]), request->command());
}

}  // namespace Agent
