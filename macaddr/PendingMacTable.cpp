/*
 * Registers a creator under the type name during static initialisation; it goes through the same
 * factory function that direct callers use, so both ways give an equally set up table.
 */
#include "macaddr/PendingMacTable.h"

#include "platform/qor/TypeRegistry.h"

namespace Hardware::VornMact {
namespace {

const Qor::TypeRegistration kRegistration{"Hardware::VornMact::PendingMacTable",
                                          [](const Qor::Name& name) -> Qor::Ptr<Qor::PtrInterface> {
                                            return pendingMacTableFactory(name);
                                          }};

}  // namespace

Qor::Ptr<PendingMacTable> pendingMacTableFactory(const Qor::Name& name) {
  return Qor::makePtr<PendingMacTable>(name);
}

}  // namespace Hardware::VornMact
