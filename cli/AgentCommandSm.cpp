/*
 * Answers CLI requests for the MAC table from hardware polls that finish asynchronously. The
 * request directory hands each command to a callback, which shares this object's poller and table
 * of parked requests. When a poll completes, the context stored under the completed ring version
 * is looked up, the report goes to its socket, the context is dropped and parked requests are
 * replayed. Open sockets live in the two context tables, so an entry must leave its table once its
 * socket is finished with.
 */
#include "cli/AgentCommandSm.h"

#include <unistd.h>

#include <cstdlib>

#include "cli/CliMacTableReport.h"
#include "cli/CliSocketWriter.h"
#include "cli/CliTrace.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {

AgentCommandSm::AgentCommandSm(const Qor::Ptr<Qor::Dir>& cliRequestDir,
                               const Qor::Ptr<Agent::AgentCommandRequestStatus>& cliRequestStatus,
                               const Qor::Ptr<VornMactCliResponse>& cliResponse,
                               const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                               const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                               const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                               const Qor::Ptr<const Bridging::Status>& bridgingStatus,
                               const Qor::Ptr<VornMacAddrPollHelper>& pollHelper,
                               const Qor::Ptr<const Hardware::Vorn::CliConfig>& vornCliConfig)
    : cliRequestDir_(cliRequestDir),
      cliRequestStatus_(cliRequestStatus),
      cliResponse_(cliResponse),
      cmdRingConfig_(cmdRingConfig),
      cmdRingStatus_(cmdRingStatus),
      vornStatus_(vornStatus),
      bridgingStatus_(bridgingStatus),
      pollHelper_(pollHelper),
      vornCliConfig_(vornCliConfig) {
  // Both reactors hold a raw pointer to this object, and each is made only when its source is
  // present.
  if (cmdRingStatus_) qorCmdRingStatus_ = std::make_unique<QorCmdRingStatus>(this, cmdRingStatus_);
  if (pollHelper_) qorPollHelper_ = std::make_unique<QorPollHelper>(this, pollHelper_);
  handleInitialized();
}

AgentCommandSm::~AgentCommandSm() {
  // The reactors go first so that no notification can reach this object while its tables are being
  // emptied.
  qorPollHelper_.reset();
  qorCmdRingStatus_.reset();
  if (pendingCliRequest_) closeStoredSockets(*pendingCliRequest_);
  // This table came from outside and may outlive the object, so its entries are removed as well as
  // their sockets closed.
  if (cliResponse_) closeStoredSockets(*cliResponse_);
}

Qor::Ptr<AgentCommandSm> AgentCommandSm::AgentCommandSmIs(
    const Qor::Ptr<Qor::Dir>& cliRequestDir, const Qor::Ptr<Agent::AgentCommandRequestStatus>& cliRequestStatus,
    const Qor::Ptr<VornMactCliResponse>& cliResponse, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
    const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Qor::Ptr<const Bridging::Status>& bridgingStatus, const Qor::Ptr<VornMacAddrPollHelper>& pollHelper,
    const Qor::Ptr<const Hardware::Vorn::CliConfig>& vornCliConfig) {
  auto sm = Qor::makePtr<AgentCommandSm>(cliRequestDir, cliRequestStatus, cliResponse, cmdRingConfig, cmdRingStatus,
                                         vornStatus, bridgingStatus, pollHelper, vornCliConfig);
  sm->hasNotificationActiveIs(true);
  return sm;
}

void AgentCommandSm::handleInitialized() {
  QTRACE(cliTrace(), 1, "AgentCommandSm::" << "handleInitialized");
  RingLog::log("AgentCommandSm::", "handleInitialized");
  macTablePoller_ = vornMacTableFactory(kMacTablePollerName);
  pendingCliRequest_ = Qor::makePtr<VornMactCliRequest>();
  cliRequestDirSm_ = Agent::AgentCommandRequestDirSm::AgentCommandRequestDirSmIs(nullptr, cliRequestDir_);
  cliRequestDirSm_->statusIs(cliRequestStatus_);
  // The poller and the parked table must exist by now: the callback gets the same instances that
  // doShowMact and processPendingRequest read later.
  vornMactCliCallback_ = vornMactCliCallbackFactory("", kCommandType, cmdRingConfig_, cliResponse_, vornStatus_,
                                                    pollHelper_, macTablePoller_, pendingCliRequest_, this);
  cliRequestDirSm_->agentCommandCallbackIs(vornMactCliCallback_);
  initialized_ = true;
}

void AgentCommandSm::handleCmdRingStatus() {
  QTRACE(cliTrace(), 5, "AgentCommandSm::" << "handleCmdRingStatus");
  pollHelper_->handleCmdRingStatus();
}

void AgentCommandSm::handleHwTablePollResponse() {
  QTRACE(cliTrace(), 5, "AgentCommandSm::" << "handleHwTablePollResponse");
  // Being set is enough, even to an empty value: the context then stays stored and nothing is
  // replayed from here.
  if (std::getenv(kCliCmdTestEnvVar) != nullptr) return;
  const U64 version = cmdRingStatus_->completedVersion();
  const VornMactCliContext context = cliResponse_->cliContext(version);
  QTRACE(cliTrace(), 3, "Cli Context Is: " << context);
  // A default context means that no request is stored under this version.
  if (context == VornMactCliContext{}) {
    QTRACE(cliTrace(), 1,
           "AgentCommandSm::" << "handleHwTablePollResponse" << " Missing Cli Request: " << version);
    RingLog::log("Missing Cli Request: ", version);
    return;
  }
  // The order matters. The report reads the poller that the callback shares, so it is written
  // before a replay can start another poll. Deleting the context in between keeps the destructor
  // from closing the finished socket number again.
  doShowMact(context);
  cliResponse_->cliContextDel(context.cmdVersion);
  processPendingRequest();
}

void AgentCommandSm::processPendingRequest() {
  while (pendingCliRequest_->cliContextCount() != 0) {
    // A copy, because the entry is deleted before handleCommand uses its socket and command.
    const VornMactCliContext parked = pendingCliRequest_->cliContext().begin()->second;
    QTRACE(cliTrace(), 5,
           "processPendingRequest" << " process pending req: " << parked.cmdVersion
                                   << ", pending requests: " << pendingCliRequest_->cliContextCount());
    // Removed first, so that a request that fails is not replayed on every later completion.
    pendingCliRequest_->cliContextDel(parked.cmdVersion);
    // Parking takes a new number from pendingRequestCountInc, so a changed count reveals a request
    // parked again. If it goes from 5 to 6 the loop stops, as it would otherwise pick up and park
    // requests endlessly; if it stays 5 with no poll in flight, the next one is tried.
    const U32 parkedBefore = pendingRequestCount_;
    vornMactCliCallback_->handleCommand(parked.socket, parked.command);
    // Started a poll, or parked again because the ring is busy after all: the rest wait for
    // that poll's answer. A rejected request is gone with its connection: the next one goes on.
    if (pollHelper_->pollInFlight() || pendingRequestCount_ != parkedBefore) return;
  }
}

void AgentCommandSm::doShowMact(const VornMactCliContext& context) {
  CliSocketWriter out(int(context.socket));
  // Without a poller status the report falls back to the poll-all type.
  const MactCmdType pollType = pollHelper_->pollerStatus() ? pollHelper_->pollerStatus()->currPollType() : cliPollAll_;
  CliMacTableReport(macTablePoller_, bridgingStatus_, vornStatus_, vornCliConfig_).write(context, pollType, out);
  out.close();
  // A lost connection is only traced; the caller still drops the context and serves the parked
  // requests.
  if (out.failed()) {
    QTRACE(cliTrace(), 2,
           "doShowMact" << ": connection " << context.socket << " lost after " << out.bytesSent() << " bytes"
                        << (out.waitBudgetSpent() ? ", the requester did not read" : ""));
  }
}

U32 AgentCommandSm::pendingRequestCountInc() {
  // Wraps at 2^32; 0 is the key of no request, and a number still parked is skipped.
  do {
    // From 4294967295 the increment gives 0, which is skipped, then 1; if 1 is still parked, the
    // result is 2.
    ++pendingRequestCount_;
  } while (pendingRequestCount_ == 0 || pendingCliRequest_->cliContext().contains(pendingRequestCount_));
  return pendingRequestCount_;
}

void AgentCommandSm::closeStoredSockets(VornMactCliContextTable& table) {
  table.cliContext().forEach([&table](U64 key, const VornMactCliContext& context) {
    ::close(int(context.socket));
    // Deleted last, since context may refer into this entry. The visited key is removed during the
    // walk, which forEach has to tolerate.
    table.cliContextDel(key);
  });
}

}  // namespace Hardware::VornMact
