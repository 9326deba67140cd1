// Parked requests, keyed by their sequence number.
#pragma once

#include "cli/VornMactCliContextTable.h"

namespace Hardware::VornMact {

class VornMactCliRequest final : public VornMactCliContextTable {
 public:
  const char* fwkType() const override { return "Hardware::VornMact::VornMactCliRequest"; }
};

}  // namespace Hardware::VornMact
