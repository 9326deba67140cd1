/*
 * Builds the remote host table, wiring each map change to the notifiees' onEntry.
 */
#include "platform/ixo/VxlanHostTable.h"

namespace Ixo::VXLAN {

HostTable::HostTable(Qor::Name name)
    : Qor::Entity(std::move(name)),
      entry_([this](const Bridging::MacVlanPair& key) { notifiees_.notify(&Notifiee::onEntry, key); }) {}

}  // namespace Ixo::VXLAN
