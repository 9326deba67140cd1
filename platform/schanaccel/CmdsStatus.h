// Completed work of one ring, as one completion reports it: the batches that completed
// together, oldest first, each the command list that was enqueued, with its commands in
// enqueue order and, for commands with a response, the response read back.
#pragma once

#include <deque>

#include "platform/qor/Ptr.h"
#include "platform/schanaccel/SchanCmd.h"

namespace SchanAccel {

class CmdsStatus : public Qor::PtrInterface {
 public:
  const char* fwkType() const override { return "SchanAccel::CmdsStatus"; }

  void cmdBatchEnq(const Qor::Ptr<SchanCmds>& batch) { batches_.push_back(batch); }
  // The oldest batch not yet taken; null when none is left.
  Qor::Ptr<SchanCmds> cmdBatchDeq() {
    if (batches_.empty()) return nullptr;
    Qor::Ptr<SchanCmds> b = std::move(batches_.front());
    batches_.pop_front();
    return b;
  }
  U32 cmdBatchCount() const { return static_cast<U32>(batches_.size()); }
  bool empty() const { return batches_.empty(); }

 private:
  std::deque<Qor::Ptr<SchanCmds>> batches_;
};

}  // namespace SchanAccel
