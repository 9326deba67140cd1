/*
 * Turns an entry type into text by searching kEntryTypeRows.
 */
#include "platform/state/BridgingEntryType.h"

namespace Bridging {

namespace {

const EntryTypeRow* rowOf(EntryType t) {
  for (const EntryTypeRow& r : kEntryTypeRows) {
    if (r.type == t) return &r;
  }
  return nullptr;
}

}  // namespace

const char* entryTypeName(EntryType t) {
  const EntryTypeRow* r = rowOf(t);
  return r != nullptr ? r->name : nullptr;
}

std::ostream& operator<<(std::ostream& os, EntryType t) {
  if (const char* name = entryTypeName(t)) return os << name;
  // Widened to unsigned because a U8 would print as a character; the unlisted value 3 gives
  // "invalidEntryType(3)".
  return os << "invalidEntryType(" << unsigned{entryTypeValue(t)} << ")";
}

}  // namespace Bridging
