// Cuts a stream of commands into batches of at most maxBatchSize commands, in order.
// resetAll() starts a new, empty batch list; enq() appends a command to the last batch, or to
// a new one when the last is full; cmdBatches() is the list built since the last reset.
#pragma once

#include "platform/qor/Ptr.h"
#include "platform/schanaccel/SchanCmdBatches.h"

namespace SchanAccel {

class SchanCmdBatchBuilder : public Qor::PtrInterface {
 public:
  // A batch size of 0 can hold no command: a broken invariant.
  explicit SchanCmdBatchBuilder(U32 maxBatchSize);
  const char* fwkType() const override { return "SchanAccel::SchanCmdBatchBuilder"; }

  void resetAll();
  void enq(const Qor::Ptr<SchanCmdBase>& cmd);
  const Qor::Ptr<SchanCmdBatches>& cmdBatches() const { return batches_; }
  U32 maxBatchSize() const { return maxBatchSize_; }

 private:
  U32 maxBatchSize_;
  Qor::Ptr<SchanCmdBatches> batches_;
  Qor::Ptr<SchanCmds> last_;
};

}  // namespace SchanAccel
