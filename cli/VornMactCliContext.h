// One diagnostic request: while its poll runs, keyed by the diagnostic ring's enqueue version
// and holding the request's command part; while parked, keyed by its sequence number and
// holding the whole request text, so that it can be parsed again. The default value stands
// for no such request.
#pragma once

#include <ostream>

#include "platform/qor/Types.h"

namespace Hardware::VornMact {

struct VornMactCliContext {
  U64 cmdVersion = 0;
  Qor::String8 command;
  Qor::String8 switchName;
  U32 socket = 0;

  friend bool operator==(const VornMactCliContext&, const VornMactCliContext&) = default;
  friend std::ostream& operator<<(std::ostream& os, const VornMactCliContext& c) {
    return os << "VornMactCliContext(" << c.cmdVersion << ", " << c.command << ", " << c.switchName << ", "
              << c.socket << ")";
  }
};

}  // namespace Hardware::VornMact
