/*
 * Decides from an entry's type, its age status and the sources' current contents whether it is to
 * be written again. The cheap checks on the entry come first, then the remote sources, then the
 * MLAG peer. One source holding the entry is enough.
 */
#include "poller/RefreshProgrammedDynamicEntry.h"

#include "poller/VornMacPollTrace.h"

namespace Hardware::VornMact {
namespace {

using Bridging::EntryType;

// Entries the chip learned itself (0) and remote entries learned in the data plane (8) are
// the chip's own: they age out.
bool isRefreshEligible(EntryType t) {
  return (Bridging::isEntryTypeDynamic(t) && t != EntryType::learnedDynamic && t != EntryType::remoteLearned) ||
         Bridging::isEntryTypeController(t);
}

bool remoteSourceHolds(const VornMacTableEntry& e, const RefreshSources& s) {
  // A lookup that yields a default-constructed value counts as not found, here and for the other
  // sources.
  if (s.receivedHostTable != nullptr && s.receivedHostTable->entry(e.key) != Ixo::VXLAN::ReceivedEntry{}) {
    QTRACE(pollerTrace(), 3, " entry found in receivedHostTable ");
    return true;
  }
  if (s.l2RibOutput != nullptr && s.l2RibOutput->host(e.key) != L2Rib::HostAndSource{}) {
    QTRACE(pollerTrace(), 3, " entry found in L2RibOutput ");
    return true;
  }
  return false;
}

bool peerHolds(const VornMacTableEntry& e, const RefreshSources& s) {
  if (!Mlag::isMlagPeerState(s.mlagStatus) || s.mlagHostTable == nullptr) return false;
  const Mlag::HostEntry host = s.mlagHostTable->hostEntry(Mlag::HostEntryKey{static_cast<U16>(e.key.vlanId), e.key.mac});
  if (host == Mlag::HostEntry{}) return false;
  // A peer-learned entry is the peer's only while the peer reports it local, on the same port.
  if (e.entryType == EntryType::peerDynamic) {
    // The same MAC and VLAN reported on another interface does not count: the entry would be
    // rewritten with a port the peer no longer reports.
    return !Bridging::isEntryTypeRemote(host.entryType) && host.intf == e.intfName;
  }
  return true;
}

}  // namespace

bool refreshProgrammedDynamicEntry(const VornMacTableEntry& e, const RefreshSources& sources) {
  const EntryType t = e.entryType;
  QTRACE(pollerTrace(), 3, "refreshProgrammedDynamicEntry" << " checking if mac " << e.key.mac << ", vlan "
                                                            << e.key.vlanId << ", entryType " << t
                                                            << " should be refreshed in hw.");
  if (!isRefreshEligible(t)) return false;
  // Age status 2 still passes, 3 does not.
  if (e.ageStatus.value() > kRefreshMaxAgeStatus) return false;
  if (Bridging::isEntryTypeRemote(t) && remoteSourceHolds(e, sources)) return true;
  // A remote entry that no remote source holds still gets here, and is refreshed only if its type
  // is also a peer type.
  if (!Bridging::isEntryTypePeer(t)) return false;
  return peerHolds(e, sources);
}

}  // namespace Hardware::VornMact
