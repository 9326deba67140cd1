// The kind of a MAC table entry and the predicates every subsystem tests it with.
#pragma once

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

bool isEntryTypeInvalid(EntryType t);
bool isEntryTypeConfigured(EntryType t);
bool isEntryTypeDynamic(EntryType t);
bool isEntryTypeController(EntryType t);
bool isEntryTypeRemote(EntryType t);
bool isEntryTypePeer(EntryType t);

// The enumerator's name, or null for an invalid value, which prints as "invalidEntryType(<n>)".
const char* entryTypeName(EntryType t);
std::ostream& operator<<(std::ostream& os, EntryType t);

}  // namespace Bridging
