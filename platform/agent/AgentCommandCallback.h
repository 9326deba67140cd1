// The agent framework's command callback: an agent registers one per command type with its
// request-directory state machine, which then calls handleCommand for every request of that
// type with the request's text and the agent's end of a connected, blocking stream socket.
// The callback owns that socket from the call on and closes it exactly once.
#pragma once

#include "platform/qor/Entity.h"

namespace Agent {

class AgentCommandCallback : public Qor::Entity {
 public:
  AgentCommandCallback(Qor::Name name, Qor::String8 commandType)
      : Qor::Entity(std::move(name)), commandType_(std::move(commandType)) {}
  const char* fwkType() const override { return "Agent::AgentCommandCallback"; }

  const Qor::String8& commandType() const { return commandType_; }
  // One request. The base answers nothing: it closes the socket.
  virtual void handleCommand(U32 socket, const Qor::String8& text);

 private:
  Qor::String8 commandType_;
};

}  // namespace Agent
