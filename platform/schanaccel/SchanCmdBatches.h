// An ordered list of command batches, each a command list that a ring runs as one unit of
// completion.
#pragma once

#include <vector>

#include "platform/qor/Ptr.h"
#include "platform/schanaccel/SchanCmd.h"

namespace SchanAccel {

class SchanCmdBatches : public Qor::PtrInterface {
 public:
  const char* fwkType() const override { return "SchanAccel::SchanCmdBatches"; }

  void cmdBatchIs(const Qor::Ptr<SchanCmds>& batch) { batches_.push_back(batch); }
  U32 cmdBatchCount() const { return static_cast<U32>(batches_.size()); }
  const Qor::Ptr<SchanCmds>& cmdBatch(U32 i) const { return batches_[i]; }
  const std::vector<Qor::Ptr<SchanCmds>>& cmdBatches() const { return batches_; }
  // Commands of all batches.
  U32 cmdCount() const {
    U32 n = 0;
    for (const auto& b : batches_) n += b ? b->cmdCount() : 0;
    return n;
  }

 private:
  std::vector<Qor::Ptr<SchanCmds>> batches_;
};

inline Qor::Ptr<SchanCmdBatches> schanCmdBatchesFactory() { return Qor::makePtr<SchanCmdBatches>(); }

}  // namespace SchanAccel
