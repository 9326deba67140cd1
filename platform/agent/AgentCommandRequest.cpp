/*
 * Keeps at most one client descriptor per request: a new one closes the old, and closing again
 * does nothing because the field is back at -1.
 */
#include "platform/agent/AgentCommandRequest.h"

#include <unistd.h>

namespace Agent {

AgentCommandRequest::~AgentCommandRequest() { clientSocketClose(); }

void AgentCommandRequest::clientSocketIs(int fd) {
  clientSocketClose();
  served_ = true;
  clientSocket_ = fd;
}

void AgentCommandRequest::clientSocketClose() {
  if (clientSocket_ >= 0) ::close(clientSocket_);
  clientSocket_ = -1;
}

}  // namespace Agent
