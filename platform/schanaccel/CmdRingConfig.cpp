/*
 * Queues one ring's command batches between the writer and the runner that drains them, and keeps
 * the counts both sides compare. Both enqueue calls update the queue and its counters before they
 * notify, so a listener sees the whole submission. The runner then takes batches from the front
 * and lowers the command count as they complete.
 */
#include "platform/schanaccel/CmdRingConfig.h"

#include <algorithm>
#include <limits>

#include "platform/qor/FatalAssertion.h"

namespace SchanAccel {

void CmdRingConfig::queue(const Qor::Ptr<SchanCmds>& cmds) {
  Qor::assertThat(cmds != nullptr, "a command batch is a command list, not null");
  queued_.push_back(cmds);
  ++cmdBatchesQueued_;
  // The runner subtracts cmdCount() as read at completion, so a list must keep its length once
  // queued.
  outstandingCmds_ += cmds->cmdCount();
}

void CmdRingConfig::cmdBatchEnq(const Qor::Ptr<SchanCmds>& cmds) {
  queue(cmds);
  notifiees_.notify(&Notifiee::onCmdBatchQueued);
}

void CmdRingConfig::doCmdBatchesEnq(const Qor::Ptr<SchanCmdBatches>& batches) {
  if (!batches || batches->cmdBatchCount() == 0) return;
  for (const auto& b : batches->cmdBatches()) queue(b);
  notifiees_.notify(&Notifiee::onCmdBatchQueued);
}

void CmdRingConfig::enqueueVersionInc(U64 n) {
  const U64 unreported = cmdBatchesQueued_ - enqueueVersion_;
  Qor::assertThat(n <= unreported, "enqueueVersionInc beyond the batches enqueued");
  // Together the two checks demand equality: with 8 batches queued and version 5, n must be 3.
  Qor::assertThat(n >= unreported, "enqueueVersionInc below the batches enqueued");
  enqueueVersion_ += n;
}

U32 CmdRingConfig::outstandingCmds() const {
  // Caps a 64-bit sum at the U32 maximum instead of wrapping to a small number.
  return static_cast<U32>(std::min<U64>(outstandingCmds_, std::numeric_limits<U32>::max()));
}

void CmdRingConfig::completedVersionAckIs(U64 version) {
  completedVersionAck_ = std::max(completedVersionAck_, version);
}

Qor::Ptr<SchanCmds> CmdRingConfig::queuedCmdBatchTake() {
  if (queued_.empty()) return nullptr;
  Qor::Ptr<SchanCmds> b = std::move(queued_.front());
  queued_.pop_front();
  return b;
}

void CmdRingConfig::cmdBatchCompleted(U32 cmdCount) {
  outstandingCmds_ -= std::min<U64>(outstandingCmds_, cmdCount);
}

}  // namespace SchanAccel
