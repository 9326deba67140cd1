#include "platform/schanaccel/SchanCmdBatchBuilder.h"

#include "platform/qor/FatalAssertion.h"

namespace SchanAccel {

SchanCmdBatchBuilder::SchanCmdBatchBuilder(U32 maxBatchSize) : maxBatchSize_(maxBatchSize) {
  Qor::assertThat(maxBatchSize_ != 0, "maxBatchSize != 0");
  resetAll();
}

void SchanCmdBatchBuilder::resetAll() {
  // A fresh list: one handed out before stays as it was.
  batches_ = schanCmdBatchesFactory();
  last_ = nullptr;
}

void SchanCmdBatchBuilder::enq(const Qor::Ptr<SchanCmdBase>& cmd) {
  if (!last_ || last_->cmdCount() >= maxBatchSize_) {
    const bool follows = last_ != nullptr;
    last_ = schanCmdsFactory();
    // A batch that follows a full one is likely to fill up too.
    if (follows) last_->reserve(maxBatchSize_);
    batches_->cmdBatchIs(last_);
  }
  last_->cmdIs(cmd);
}

}  // namespace SchanAccel
