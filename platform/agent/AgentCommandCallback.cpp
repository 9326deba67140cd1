/*
 * Default request handling: closes the socket unanswered, so the client reads end of file.
 */
#include "platform/agent/AgentCommandCallback.h"

#include <unistd.h>

namespace Agent {

void AgentCommandCallback::handleCommand(U32 socket, const Qor::String8& /*text*/) {
  ::close(static_cast<int>(socket));
}

}  // namespace Agent
