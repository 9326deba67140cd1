// The library's exported entry: the agent factory and the agent's type registration, which
// runs when the library is loaded so that the framework can make the agent by type name.
#include "agent/VornMactAgent.h"
#include "platform/qor/TypeRegistry.h"

namespace Hardware::VornMact {
namespace {

const Qor::TypeRegistration kAgentType{"Hardware::VornMact::VornMactAgent",
                                       [](const Qor::Name& name) -> Qor::Ptr<Qor::PtrInterface> {
                                         return vornMactAgentFactory(name);
                                       }};

}  // namespace

Qor::Ptr<VornMactAgent> vornMactAgentFactory(Qor::Name name) { return Qor::makePtr<VornMactAgent>(std::move(name)); }

}  // namespace Hardware::VornMact
