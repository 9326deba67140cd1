/*
 * Makes poller statuses, and registers their type name while the program's static objects are
 * built, so that creation by name ends in the same factory that C++ code calls directly.
 */
#include "commands/MactPollerStatus.h"

#include "platform/qor/TypeRegistry.h"

namespace Hardware::VornMact {
namespace {

const Qor::TypeRegistration kRegistration{"Hardware::VornMact::MactPollerStatus",
                                          [](const Qor::Name& name) -> Qor::Ptr<Qor::PtrInterface> {
                                            return mactPollerStatusFactory(name);
                                          }};

}  // namespace

Qor::Ptr<MactPollerStatus> mactPollerStatusFactory(const Qor::Name& name) {
  (void)name;  // the status has no name of its own
  return Qor::makePtr<MactPollerStatus>();
}

}  // namespace Hardware::VornMact
