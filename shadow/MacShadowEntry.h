// One shadow entry: the host key, where the entry sends traffic, and its kind.
#pragma once

#include <ostream>

#include "platform/state/BridgingEntryType.h"
#include "platform/state/BridgingTypes.h"
#include "platform/vorn/DestinationId.h"

namespace Hardware::VornMact {

struct MacShadowEntry {
  Bridging::HostKey hostKey;
  Hardware::Vorn::DestinationId destination = Hardware::Vorn::DestinationId::null();
  Bridging::EntryType entryType = Bridging::EntryType::learnedDynamic;

  // The empty entry (what a lookup of a missing index yields) is false.
  explicit operator bool() const { return !(*this == MacShadowEntry{}); }
  friend bool operator==(const MacShadowEntry&, const MacShadowEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const MacShadowEntry& e) {
    return os << "MacShadowEntry(" << e.hostKey << ", " << e.destination << ", " << e.entryType << ")";
  }
};

}  // namespace Hardware::VornMact
