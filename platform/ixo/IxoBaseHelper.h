// The forwarding-abstraction layer's helper assertion: a helper that meets input it cannot
// handle stops the process with a message, unless the agent runs as a no-op agent
// (IXO_NOOP_AGENT set), where the helper carries on.
#pragma once

#include <string>

namespace Ixo {

class IxoBaseHelper {
 public:
  // Without IXO_NOOP_AGENT: writes the message and a newline to standard error and stops
  // through the fatal-assertion handler with the message. With it: returns.
  static void ixoAssert(const std::string& message);
};

}  // namespace Ixo
