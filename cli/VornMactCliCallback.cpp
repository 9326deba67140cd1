#include "cli/VornMactCliCallback.h"

#include <unistd.h>

#include "cli/AgentCommandSm.h"
#include "cli/CliRequestGrammar.h"
#include "cli/CliTrace.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {
namespace {

// Closes a requester's connection when it goes, unless it was handed on.
class SocketGuard {
 public:
  explicit SocketGuard(U32 socket) : socket_(int(socket)) {}
  // A released guard holds -1 and closes nothing, so the descriptor is not closed a second time
  // under its new holder.
  ~SocketGuard() {
    if (socket_ >= 0) ::close(socket_);
  }
  SocketGuard(const SocketGuard&) = delete;
  SocketGuard& operator=(const SocketGuard&) = delete;
  void release() { socket_ = -1; }

 private:
  int socket_;
};

}  // namespace

// AgentCommandSm holds this callback through a Qor::Ptr, so the way back is a plain pointer. It is
// dereferenced when a request is parked and must not be null then.
VornMactCliCallback::VornMactCliCallback(Qor::Name name, Qor::String8 commandType,
                                         const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                                         const Qor::Ptr<VornMactCliResponse>& cliResponse,
                                         const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                         const Qor::Ptr<VornMacAddrPollHelper>& pollHelper,
                                         const Qor::Ptr<VornMacTable>& macTablePoller,
                                         const Qor::Ptr<VornMactCliRequest>& pendingCliRequest,
                                         AgentCommandSm* agentCommandSm)
    : Agent::AgentCommandCallback(std::move(name), std::move(commandType)),
      cmdRingConfig_(cmdRingConfig),
      cliResponse_(cliResponse),
      vornStatus_(vornStatus),
      pollHelper_(pollHelper),
      macTablePoller_(macTablePoller),
      pendingCliRequest_(pendingCliRequest),
      agentCommandSm_(agentCommandSm) {}

void VornMactCliCallback::handleCommand(U32 socket, const Qor::String8& text) {
  QTRACE(cliTrace(), 5, "handleCommand" << ": Socket: " << socket << ", Command: " << text);
  SocketGuard guard(socket);
  if (text.size() > kMaxRequestBytes) {
    QTRACE(cliTrace(), 1, "handleCommand" << ": request of " << text.size() << " bytes rejected");
    return;
  }
  const std::optional<CliRequestParts> parts = parseCliRequest(text);
  if (!parts) return;
  const std::optional<SchanAccel::FapId> fapId = fapIdOf(parts->switchName);
  if (!fapId) {
    QTRACE(cliTrace(), 5, "handleCommand" << " :: " << parts->switchName << " is not available");
    return;
  }

  if (mustPark()) {
    const std::size_t parked = pendingCliRequest_->cliContextCount();
    if (parked >= kMaxParkedRequests) {
      QTRACE(cliTrace(), 1, "handleCommand" << ": pending requests: " << parked << ", request rejected");
      return;
    }
    const U32 seq = agentCommandSm_->pendingRequestCountInc();
    pendingCliRequest_->cliContextIs(VornMactCliContext{seq, text, parts->switchName, socket});
    guard.release();
    const std::size_t pending = pendingCliRequest_->cliContextCount();
    QTRACE(cliTrace(), 5, "handleCommand" << ": Add pending req: " << seq << ", pending: " << pending);
    if (pending % 4 == 0) {
      QTRACE(cliTrace(), 1, "handleCommand" << ": pending requests: " << pending);
      RingLog::log("Pending reqests: ", U32(pending));
    }
    return;
  }

  pollHelper_->pollerStatus()->nextPollTypeIs(parts->pollType);
  pollHelper_->enqueuePollRequest(*fapId, macTablePoller_, parts->pollType);
  cliResponse_->cliContextIs(
      VornMactCliContext{cmdRingConfig_->enqueueVersion(), parts->command, parts->switchName, socket});
  guard.release();
}

std::optional<SchanAccel::FapId> VornMactCliCallback::fapIdOf(const Qor::String8& switchName) const {
  const U16* chipId = vornStatus_->fapId().find(switchName);
  if (chipId == nullptr) return std::nullopt;
  // The low 8 bits are the FapId; 128 is the null chip and 129 to 255 are no chip at all.
  const U32 low = *chipId & 0xFFu;
  if (low >= SchanAccel::FapId::null) return std::nullopt;
  // A chip listed without a known type (no revision yet) has no table geometry to poll.
  const SchanAccel::FapId fap(low);
  if (chipTypeOfFap(*vornStatus_, fap) == 0) return std::nullopt;
  return fap;
}

bool VornMactCliCallback::mustPark() const { return ringBusy() || agentCommandSm_->reportDeliveryFull(); }

bool VornMactCliCallback::ringBusy() const {
  // A completed ring whose completion the poll helper has not decoded yet is busy too: a new
  // poll would overwrite the table copy before the waiting request is answered.
  return cmdRingConfig_->outstandingCmds() != 0 || pollHelper_->pollInFlight();
}

Qor::Ptr<VornMactCliCallback> vornMactCliCallbackFactory(
    Qor::Name name, Qor::String8 commandType, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
    const Qor::Ptr<VornMactCliResponse>& cliResponse, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Qor::Ptr<VornMacAddrPollHelper>& pollHelper, const Qor::Ptr<VornMacTable>& macTablePoller,
    const Qor::Ptr<VornMactCliRequest>& pendingCliRequest, AgentCommandSm* agentCommandSm) {
  auto callback =
      Qor::makePtr<VornMactCliCallback>(std::move(name), std::move(commandType), cmdRingConfig, cliResponse,
                                        vornStatus, pollHelper, macTablePoller, pendingCliRequest, agentCommandSm);
  // Notifications are switched on only after construction, when all the members handleCommand uses
  // are in place.
  callback->hasNotificationActiveIs(true);
  return callback;
}

}  // namespace Hardware::VornMact
