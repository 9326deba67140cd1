// Requests whose hardware poll is under way, keyed by the diagnostic ring's enqueue version.
#pragma once

#include "cli/VornMactCliContextTable.h"

namespace Hardware::VornMact {

class VornMactCliResponse final : public VornMactCliContextTable {
 public:
  const char* fwkType() const override { return "Hardware::VornMact::VornMactCliResponse"; }
};

}  // namespace Hardware::VornMact
