/*
 * Connects both interrupt maps to the notifiee list, each forwarding the changed key to its own
 * callback.
 */
#include "platform/vorn/AgentInterruptData.h"

namespace Vorn::Interrupts {

// The callbacks capture this, tying them to this object's address.
AgentInterruptData::AgentInterruptData(Qor::Name name)
    : Qor::Entity(std::move(name)),
      interrupt_([this](const VornInterruptId& id) { notifiees_.notify(&Notifiee::onInterrupt, id); }, false),
      interruptLastReportedTime_(
          [this](const VornInterruptData& d) { notifiees_.notify(&Notifiee::onInterruptLastReportedTime, d); }) {}

}  // namespace Vorn::Interrupts
