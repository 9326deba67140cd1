// One request of a client in an agent's command-request directory: the command type that
// selects the agent's callback and the command text handed to it. Once the request-directory
// state machine has served it, the request holds the client's end of the connection, on which
// the client reads the answer until the agent closes its end; the request closes that end when
// it goes, so a client that drops its request hangs up.
#pragma once

#include "platform/qor/Entity.h"

namespace Agent {

class AgentCommandRequest : public Qor::Entity {
 public:
  AgentCommandRequest(Qor::Name name, Qor::String8 commandType, Qor::String8 command)
      : Qor::Entity(std::move(name)), commandType_(std::move(commandType)), command_(std::move(command)) {}
  ~AgentCommandRequest() override;
  const char* fwkType() const override { return "Agent::AgentCommandRequest"; }

  const Qor::String8& commandType() const { return commandType_; }
  const Qor::String8& command() const { return command_; }

  // Served: handed to a callback (or failed to get a connection, clientSocket then -1).
  bool served() const { return served_; }
  // The client's end of the connection, -1 when there is none.
  int clientSocket() const { return clientSocket_; }
  // Marks the request served with the client's end of its connection (owned from now on).
  void clientSocketIs(int fd);
  // The client hangs up early.
  void clientSocketClose();

 private:
  Qor::String8 commandType_;
  Qor::String8 command_;
  bool served_ = false;
  int clientSocket_ = -1;
};

}  // namespace Agent

namespace Agent {

// Where an agent's command requests are written: under the agent's cell path, in the
// directory named after the agent's command name ("VornMact").
inline Qor::String8 commandRequestDirPath(const Qor::String8& cellPath, const Qor::String8& commandName) {
  return cellPath + "/agent/commandRequest/config/" + commandName;
}

}  // namespace Agent
