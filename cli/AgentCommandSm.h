// The diagnostic command machine: receives requests through the agent-command request
// directory (its callback parses them and starts or parks their polls), follows the
// diagnostic command ring through the diagnostic poll helper, and when a poll has been
// decoded formats its request's report and hands it to a writer that delivers it from the
// activity loop without waiting on the requester, then resumes parked requests until one has
// started a poll. At most kMaxReportsDelivering reports are held for delivery at once: while
// that many are, requests stay parked, and they resume, oldest first, when a delivery ends.
// It touches only its own ring, its own polled table and the two request tables; the chip
// status, bridging status and CLI configuration are read only.
#pragma once

#include <map>
#include <memory>

#include "cli/CliSocketWriter.h"
#include "cli/VornMactCliCallback.h"
#include "cli/VornMactCliRequest.h"
#include "cli/VornMactCliResponse.h"
#include "platform/agent/AgentCommandRequestDirSm.h"
#include "platform/agent/AgentCommandRequestStatus.h"
#include "platform/qor/Dir.h"
#include "platform/schanaccel/CmdRingConfig.h"
#include "platform/schanaccel/CmdRingStatus.h"
#include "platform/state/BridgingStatus.h"
#include "platform/state/HardwareVorn.h"
#include "platform/vorn/Status.h"
#include "poller/VornMacAddrPollHelper.h"
#include "poller/VornMacTable.h"

namespace Hardware::VornMact {

class AgentCommandSm : public Qor::PtrInterface {
 public:
  static constexpr const char* kCommandType = "VornMact::";
  static constexpr const char* kMacTablePollerName = "cliMacTablePoller";
  // Set (to anything): completed diagnostic polls are not answered.
  static constexpr const char* kCliCmdTestEnvVar = "VORNMACT_CLI_CMD_TEST";
  // Reports held for delivery at most at once (a full table's report is about 57 MB).
  static constexpr std::size_t kMaxReportsDelivering = 2;

  AgentCommandSm(const Qor::Ptr<Qor::Dir>& cliRequestDir,
                 const Qor::Ptr<Agent::AgentCommandRequestStatus>& cliRequestStatus,
                 const Qor::Ptr<VornMactCliResponse>& cliResponse,
                 const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                 const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                 const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                 const Qor::Ptr<const Bridging::Status>& bridgingStatus,
                 const Qor::Ptr<VornMacAddrPollHelper>& pollHelper,
                 const Qor::Ptr<const Hardware::Vorn::CliConfig>& vornCliConfig);
  ~AgentCommandSm() override;
  static Qor::Ptr<AgentCommandSm> AgentCommandSmIs(
      const Qor::Ptr<Qor::Dir>& cliRequestDir, const Qor::Ptr<Agent::AgentCommandRequestStatus>& cliRequestStatus,
      const Qor::Ptr<VornMactCliResponse>& cliResponse, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
      const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
      const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
      const Qor::Ptr<const Bridging::Status>& bridgingStatus, const Qor::Ptr<VornMacAddrPollHelper>& pollHelper,
      const Qor::Ptr<const Hardware::Vorn::CliConfig>& vornCliConfig);
  const char* fwkType() const override { return "Hardware::VornMact::AgentCommandSm"; }

  // Wiring, once, from the constructor.
  void handleInitialized();
  // The diagnostic ring advanced: the poll helper drains and decodes it.
  void handleCmdRingStatus();
  // The poll helper decoded a poll: answers the request it belongs to.
  void handleHwTablePollResponse();
  // Resumes parked requests, oldest first, while a request would not be parked, until one has
  // started a poll or none is left.
  void processPendingRequest();
  // Formats the report of a running request, empties the polled table and starts delivering
  // the report to the requester; the connection is closed when the delivery ends.
  void doShowMact(const VornMactCliContext& context);
  // A delivery that went on from the loop has ended: its writer and text go, and parked
  // requests resume.
  void handleReportDelivered(U64 delivery);

  // The next parked request's sequence number: never 0 and never one still parked.
  U32 pendingRequestCountInc();
  U32 pendingRequestCount() const { return pendingRequestCount_; }
  std::size_t reportsDelivering() const { return reportWriters_.size(); }
  bool reportDeliveryFull() const { return reportWriters_.size() >= kMaxReportsDelivering; }
  // The memory held for the texts of the reports being delivered.
  std::size_t reportBytesHeld() const;
  bool initialized() const { return initialized_; }

  const Qor::Ptr<Qor::Dir>& cliRequestDir() const { return cliRequestDir_; }
  const Qor::Ptr<Agent::AgentCommandRequestStatus>& cliRequestStatus() const { return cliRequestStatus_; }
  const Qor::Ptr<VornMactCliResponse>& cliResponse() const { return cliResponse_; }
  const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig() const { return cmdRingConfig_; }
  const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus() const { return cmdRingStatus_; }
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  const Qor::Ptr<const Bridging::Status>& bridgingStatus() const { return bridgingStatus_; }
  const Qor::Ptr<VornMacAddrPollHelper>& pollHelper() const { return pollHelper_; }
  const Qor::Ptr<const Hardware::Vorn::CliConfig>& vornCliConfig() const { return vornCliConfig_; }
  const Qor::Ptr<Agent::AgentCommandRequestDirSm>& cliRequestDirSm() const { return cliRequestDirSm_; }
  const Qor::Ptr<VornMacTable>& macTablePoller() const { return macTablePoller_; }
  const Qor::Ptr<VornMactCliCallback>& vornMactCliCallback() const { return vornMactCliCallback_; }
  const Qor::Ptr<VornMactCliRequest>& pendingCliRequest() const { return pendingCliRequest_; }

 private:
  class QorCmdRingStatus : public Qor::Reactor<SchanAccel::CmdRingStatus> {
   public:
    QorCmdRingStatus(AgentCommandSm* owner, const Qor::Ptr<SchanAccel::CmdRingStatus>& s)
        : Qor::Reactor<SchanAccel::CmdRingStatus>(owner, s), owner_(owner) {}
    void onCompletedVersion() override { owner_->handleCmdRingStatus(); }

   private:
    AgentCommandSm* owner_;  // not owned
  };
  class QorPollHelper : public Qor::Reactor<VornMacAddrPollHelper> {
   public:
    QorPollHelper(AgentCommandSm* owner, const Qor::Ptr<VornMacAddrPollHelper>& h)
        : Qor::Reactor<VornMacAddrPollHelper>(owner, h), owner_(owner) {}
    void onCompletedVersion() override { owner_->handleHwTablePollResponse(); }

   private:
    AgentCommandSm* owner_;  // not owned
  };

  // Closes the connections of requests nobody will answer any more.
  void closeStoredSockets(VornMactCliContextTable& table);
  static void traceLostConnection(const CliSocketWriter& writer);

  Qor::Ptr<Qor::Dir> cliRequestDir_;
  Qor::Ptr<Agent::AgentCommandRequestStatus> cliRequestStatus_;
  Qor::Ptr<VornMactCliResponse> cliResponse_;
  Qor::Ptr<SchanAccel::CmdRingConfig> cmdRingConfig_;
  Qor::Ptr<SchanAccel::CmdRingStatus> cmdRingStatus_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<const Bridging::Status> bridgingStatus_;
  Qor::Ptr<VornMacAddrPollHelper> pollHelper_;
  Qor::Ptr<const Hardware::Vorn::CliConfig> vornCliConfig_;
  std::unique_ptr<QorCmdRingStatus> qorCmdRingStatus_;
  std::unique_ptr<QorPollHelper> qorPollHelper_;

  Qor::Ptr<Agent::AgentCommandRequestDirSm> cliRequestDirSm_;
  Qor::Ptr<VornMacTable> macTablePoller_;
  Qor::Ptr<VornMactCliCallback> vornMactCliCallback_;
  Qor::Ptr<VornMactCliRequest> pendingCliRequest_;
  U32 pendingRequestCount_ = 0;
  // Deliveries under way, by number, oldest first.
  std::map<U64, std::unique_ptr<CliSocketWriter>> reportWriters_;
  U64 deliveryCount_ = 0;
  bool initialized_ = false;
};

}  // namespace Hardware::VornMact
