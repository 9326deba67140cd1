// The diagnostic command callback: takes each request of the command type "VornMact::" with
// the requester's connection, parses it and either rejects it (closing the connection
// without text), parks it while the diagnostic ring is busy, or starts its poll of the named
// chip on the diagnostic ring. It owns the connection from the call on: every path ends with
// the socket closed or stored in a context, also when a step throws.
//
// A request is parked while the diagnostic ring is busy and while the command machine holds
// the most reports it delivers at once. Bounds: a request longer than kMaxRequestBytes, or
// one that would be parked while kMaxParkedRequests are parked already, is rejected.
#pragma once

#include <optional>

#include "cli/VornMactCliRequest.h"
#include "cli/VornMactCliResponse.h"
#include "platform/agent/AgentCommandCallback.h"
#include "platform/schanaccel/CmdRingConfig.h"
#include "platform/vorn/Status.h"
#include "poller/VornMacAddrPollHelper.h"
#include "poller/VornMacTable.h"

namespace Hardware::VornMact {

class AgentCommandSm;

class VornMactCliCallback : public Agent::AgentCommandCallback {
 public:
  static constexpr std::size_t kMaxRequestBytes = 4096;
  static constexpr std::size_t kMaxParkedRequests = 32;

  // agentCommandSm is not owned: it owns this callback.
  VornMactCliCallback(Qor::Name name, Qor::String8 commandType,
                      const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                      const Qor::Ptr<VornMactCliResponse>& cliResponse,
                      const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                      const Qor::Ptr<VornMacAddrPollHelper>& pollHelper, const Qor::Ptr<VornMacTable>& macTablePoller,
                      const Qor::Ptr<VornMactCliRequest>& pendingCliRequest, AgentCommandSm* agentCommandSm);
  const char* fwkType() const override { return "Hardware::VornMact::VornMactCliCallback"; }

  void handleCommand(U32 socket, const Qor::String8& text) override;
  // A request that comes now is parked: the ring is busy or no report can be held for it.
  bool mustPark() const;

  const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig() const { return cmdRingConfig_; }
  const Qor::Ptr<VornMactCliResponse>& cliResponse() const { return cliResponse_; }
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  const Qor::Ptr<VornMacAddrPollHelper>& pollHelper() const { return pollHelper_; }
  const Qor::Ptr<VornMacTable>& macTablePoller() const { return macTablePoller_; }
  const Qor::Ptr<VornMactCliRequest>& pendingCliRequest() const { return pendingCliRequest_; }
  AgentCommandSm* agentCommandSm() const { return agentCommandSm_; }

 private:
  // The chip id of a chip name, when the chip status lists the chip with a usable id and a
  // known chip type.
  std::optional<SchanAccel::FapId> fapIdOf(const Qor::String8& switchName) const;
  // The diagnostic ring carries a poll, or work whose completion is not yet decoded.
  bool ringBusy() const;

  Qor::Ptr<SchanAccel::CmdRingConfig> cmdRingConfig_;
  Qor::Ptr<VornMactCliResponse> cliResponse_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<VornMacAddrPollHelper> pollHelper_;
  Qor::Ptr<VornMacTable> macTablePoller_;
  Qor::Ptr<VornMactCliRequest> pendingCliRequest_;
  AgentCommandSm* agentCommandSm_;  // not owned
};

Qor::Ptr<VornMactCliCallback> vornMactCliCallbackFactory(
    Qor::Name name, Qor::String8 commandType, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
    const Qor::Ptr<VornMactCliResponse>& cliResponse, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Qor::Ptr<VornMacAddrPollHelper>& pollHelper, const Qor::Ptr<VornMacTable>& macTablePoller,
    const Qor::Ptr<VornMactCliRequest>& pendingCliRequest, AgentCommandSm* agentCommandSm);

}  // namespace Hardware::VornMact
