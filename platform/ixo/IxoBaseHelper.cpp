/*
 * Prints the message and stops the process unless IXO_NOOP_AGENT is set, where even an empty value
 * counts as set.
 */
#include "platform/ixo/IxoBaseHelper.h"

#include <cstdlib>
#include <iostream>

#include "platform/qor/FatalAssertion.h"

namespace Ixo {

void IxoBaseHelper::ixoAssert(const std::string& message) {
  if (std::getenv("IXO_NOOP_AGENT") != nullptr) return;
  std::cerr << message << std::endl;
  Qor::fatal(message);
}

}  // namespace Ixo
