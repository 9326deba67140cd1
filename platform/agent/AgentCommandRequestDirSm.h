// The agent framework's request-directory state machine: serves the requests that clients
// write into an agent's command-request directory. For each new request whose command type
// has a registered callback it makes a connected stream socket pair, leaves the client's end
// on the request and hands the other end, with the request's command text, to the callback's
// handleCommand; a request is served once. Requests of a type without a callback wait until
// one is registered. A failed socket pair is traced and the request is served without a
// connection (clientSocket -1).
#pragma once

#include <map>
#include <memory>

#include "platform/agent/AgentCommandCallback.h"
#include "platform/agent/AgentCommandRequest.h"
#include "platform/agent/AgentCommandRequestStatus.h"
#include "platform/qor/Dir.h"

namespace Agent {

class AgentCommandRequestDirSm : public Qor::PtrInterface {
 public:
  // activityConfig is the framework's activity configuration; the stand-in serves every
  // request on the loop it runs on and reads nothing from it (null is fine).
  AgentCommandRequestDirSm(const Qor::Ptr<Qor::PtrInterface>& activityConfig, const Qor::Ptr<Qor::Dir>& requestDir);
  static Qor::Ptr<AgentCommandRequestDirSm> AgentCommandRequestDirSmIs(
      const Qor::Ptr<Qor::PtrInterface>& activityConfig, const Qor::Ptr<Qor::Dir>& requestDir);
  const char* fwkType() const override { return "Agent::AgentCommandRequestDirSm"; }

  const Qor::Ptr<Qor::Dir>& requestDir() const { return requestDir_; }
  const Qor::Ptr<AgentCommandRequestStatus>& status() const { return status_; }
  void statusIs(const Qor::Ptr<AgentCommandRequestStatus>& status) { status_ = status; }
  // Registers the callback of its command type (replacing one of the same type) and serves
  // the waiting requests of that type, in name order.
  void agentCommandCallbackIs(const Qor::Ptr<AgentCommandCallback>& callback);
  Qor::Ptr<AgentCommandCallback> agentCommandCallback(const Qor::String8& commandType) const;

  // A request of that name appeared, changed or went.
  void handleRequest(const Qor::Name& name);
  U64 requestsServed() const { return requestsServed_; }

 private:
  class QorRequestDir : public Qor::Reactor<Qor::Dir> {
   public:
    QorRequestDir(AgentCommandRequestDirSm* owner, const Qor::Ptr<Qor::Dir>& dir)
        : Qor::Reactor<Qor::Dir>(owner, dir), owner_(owner) {}
    void onEntity(const Qor::Name& name) override { owner_->handleRequest(name); }

   private:
    AgentCommandRequestDirSm* owner_;  // not owned
  };

  void serve(const Qor::Ptr<AgentCommandRequest>& request, const Qor::Ptr<AgentCommandCallback>& callback);

  Qor::Ptr<Qor::PtrInterface> activityConfig_;
  Qor::Ptr<Qor::Dir> requestDir_;
  std::unique_ptr<QorRequestDir> qorRequestDir_;
  Qor::Ptr<AgentCommandRequestStatus> status_;
  std::map<Qor::String8, Qor::Ptr<AgentCommandCallback>> callbacks_;  // by command type
  U64 requestsServed_ = 0;
};

}  // namespace Agent
