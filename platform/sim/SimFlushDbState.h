// The two register fields of a simulated chip that the flush chain switches, as the chip's
// register writes leave them, and the values they had when each flush traversal ran:
// - the OLP-enable field of the event FIFO configuration register (learn events delivered to
//   the offload processor); a chip comes up with it on;
// - the access bit of the management request flush-database configuration register, on the
//   chip types that have the register; a chip comes up with it off.
// Tests check through it that every flush ran with the OLP off and, on the flush-database
// access road, with the access on.
#pragma once

#include <optional>
#include <vector>

#include "platform/vorn/ChipTable.h"

namespace Sim {

class SimFlushDbState {
 public:
  struct FlushTraversal {
    bool olpEnabled;
    bool fluDbAccess;
    U32 idxCurrent;
    U32 idxEnd;
    friend bool operator==(const FlushTraversal&, const FlushTraversal&) = default;
  };

  explicit SimFlushDbState(Hardware::ChipType chipType);

  // A register write the chip executed; writes of other registers change nothing here.
  void registerWriteIs(U32 address, U32 value);
  // A traversal with the drop action (a flush or a sweep) ran over idxEnd to idxCurrent.
  void flushTraversalIs(U32 idxCurrent, U32 idxEnd);

  bool olpEnabled() const { return olpEnabled_; }
  bool fluDbAccess() const { return fluDbAccess_; }
  const std::vector<FlushTraversal>& flushTraversals() const { return flushTraversals_; }
  void flushTraversalsDelAll() { flushTraversals_.clear(); }

 private:
  Hardware::ChipType chipType_;
  std::optional<U32> eventFifoAddress_;
  std::optional<U32> fluDbAddress_;
  bool olpEnabled_ = true;
  bool fluDbAccess_ = false;
  std::vector<FlushTraversal> flushTraversals_;
};

}  // namespace Sim
