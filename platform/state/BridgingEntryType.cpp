#include "platform/state/BridgingEntryType.h"

#include <array>

namespace Bridging {

namespace {

struct EntryTypeRow {
  EntryType type;
  const char* name;
  bool configured;
  bool dynamic;
  bool controller;
  bool remote;
  bool peer;
};

constexpr std::array<EntryTypeRow, 9> kEntryTypeRows{{
    {EntryType::learnedDynamic, "learnedDynamic", false, true, false, false, false},
    {EntryType::configuredStatic, "configuredStatic", true, false, false, false, false},
    {EntryType::peerDynamic, "peerDynamic", false, true, false, false, true},
    {EntryType::peerStatic, "peerStatic", true, false, false, false, true},
    {EntryType::controller, "controller", false, false, true, false, false},
    {EntryType::remoteLearned, "remoteLearned", false, true, false, true, false},
    {EntryType::remoteConfigured, "remoteConfigured", true, false, false, true, false},
    {EntryType::peerRemoteLearned, "peerRemoteLearned", false, true, false, true, true},
    {EntryType::remoteReceived, "remoteReceived", false, true, false, true, false},
}};

const EntryTypeRow* rowOf(EntryType t) {
  for (const EntryTypeRow& r : kEntryTypeRows) {
    if (r.type == t) return &r;
  }
  return nullptr;
}

// An invalid value has none of the properties.
bool has(EntryType t, bool EntryTypeRow::*property) {
  const EntryTypeRow* r = rowOf(t);
  return r != nullptr && r->*property;
}

}  // namespace

bool isEntryTypeInvalid(EntryType t) { return rowOf(t) == nullptr; }
bool isEntryTypeConfigured(EntryType t) { return has(t, &EntryTypeRow::configured); }
bool isEntryTypeDynamic(EntryType t) { return has(t, &EntryTypeRow::dynamic); }
bool isEntryTypeController(EntryType t) { return has(t, &EntryTypeRow::controller); }
bool isEntryTypeRemote(EntryType t) { return has(t, &EntryTypeRow::remote); }
bool isEntryTypePeer(EntryType t) { return has(t, &EntryTypeRow::peer); }

const char* entryTypeName(EntryType t) {
  const EntryTypeRow* r = rowOf(t);
  return r != nullptr ? r->name : nullptr;
}

std::ostream& operator<<(std::ostream& os, EntryType t) {
  if (const char* name = entryTypeName(t)) return os << name;
  return os << "invalidEntryType(" << unsigned{entryTypeValue(t)} << ")";
}

}  // namespace Bridging
