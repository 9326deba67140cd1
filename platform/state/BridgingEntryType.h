// The kind of a MAC table entry and the predicates every subsystem tests it with.
#pragma once

#include <array>
#include <ostream>

#include "platform/qor/Types.h"

namespace Bridging {

// Values that are not listed are invalid (isEntryTypeInvalid).
enum class EntryType : U8 {
  learnedDynamic = 0,       // learned by the chip
  configuredStatic = 4,     // configured static, also router MACs
  peerDynamic = 5,          // learned by the MLAG peer
  peerStatic = 6,           // configured on the MLAG peer
  controller = 7,           // programmed by a controller
  remoteLearned = 8,        // remote, learned in the data plane
  remoteConfigured = 9,     // remote, configured
  peerRemoteLearned = 10,   // remote, learned by the MLAG peer
  remoteReceived = 11,      // remote, received from the control plane
};

constexpr U8 entryTypeValue(EntryType t) { return static_cast<U8>(t); }

struct EntryTypeRow {
  EntryType type;
  const char* name;
  bool configured;
  bool dynamic;
  bool controller;
  bool remote;
  bool peer;
};

inline constexpr std::array<EntryTypeRow, 9> kEntryTypeRows{{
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

// The rows' properties as bits, one byte per value of the enumeration's range, so that a
// predicate is one load; a value without a row has none of the properties and is not valid.
inline constexpr U8 kEntryTypeValid = 1, kEntryTypeConfigured = 2, kEntryTypeDynamic = 4, kEntryTypeController = 8,
                     kEntryTypeRemote = 16, kEntryTypePeer = 32;
constexpr std::array<U8, 256> makeEntryTypeProperties() {
  std::array<U8, 256> bits{};
  for (const EntryTypeRow& r : kEntryTypeRows) {
    bits[entryTypeValue(r.type)] = static_cast<U8>(
        kEntryTypeValid | (r.configured ? kEntryTypeConfigured : 0) | (r.dynamic ? kEntryTypeDynamic : 0) |
        (r.controller ? kEntryTypeController : 0) | (r.remote ? kEntryTypeRemote : 0) | (r.peer ? kEntryTypePeer : 0));
  }
  return bits;
}
inline constexpr std::array<U8, 256> kEntryTypeProperties = makeEntryTypeProperties();

constexpr bool entryTypeHas(EntryType t, U8 property) { return (kEntryTypeProperties[entryTypeValue(t)] & property) != 0; }
constexpr bool isEntryTypeInvalid(EntryType t) { return !entryTypeHas(t, kEntryTypeValid); }
constexpr bool isEntryTypeConfigured(EntryType t) { return entryTypeHas(t, kEntryTypeConfigured); }
constexpr bool isEntryTypeDynamic(EntryType t) { return entryTypeHas(t, kEntryTypeDynamic); }
constexpr bool isEntryTypeController(EntryType t) { return entryTypeHas(t, kEntryTypeController); }
constexpr bool isEntryTypeRemote(EntryType t) { return entryTypeHas(t, kEntryTypeRemote); }
constexpr bool isEntryTypePeer(EntryType t) { return entryTypeHas(t, kEntryTypePeer); }

// The enumerator's name, or null for an invalid value, which prints as "invalidEntryType(<n>)".
const char* entryTypeName(EntryType t);
std::ostream& operator<<(std::ostream& os, EntryType t);

}  // namespace Bridging
