/*
 * Wires the entry collection to the table's notifiees, so each changed key reaches onMacEntry.
 */
#include "platform/ixo/MacTable.h"

#include <utility>

namespace IxoTypes {

MacTable::MacTable(Qor::Name name)
    : Qor::Entity(std::move(name)),
      macEntry_([this](const Bridging::MacVlanPair& key) { notifiees_.notify(&Notifiee::onMacEntry, key); }) {}

}  // namespace IxoTypes
