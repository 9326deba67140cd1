// The refresh rule over its sources: the VXLAN received host table, the layer-2 RIB output,
// the MLAG peer's host table under each MLAG state, and controller entries, at every age status.
#include "poller/RefreshProgrammedDynamicEntry.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Hardware::VornMact;
using Bridging::EntryType;
using Mlag::MlagState;

// The entry under test and every row put into a source share this key, so a result can differ only
// through type, interface, MLAG state, source or age.
const Bridging::MacVlanPair kKey{Ovix::EthAddr(0x00, 0x1c, 0x73, 0x00, 0x00, 0x01), 10};
const Ovix::IntfId kIntf("Ethernet1");

// A value fills at most one table. The last two change one field of the mlagPeer row: the
// interface becomes Ethernet2, or the type becomes remoteLearned.
enum class Source { none, receivedHosts, l2Rib, mlagPeer, mlagPeerOtherIntf, mlagPeerRemote };

// Owns the four tables that one case reads. The pointers below are initialised before the
// constructor body runs, although they are declared after it, so the body can fill the tables
// straight away.
struct Sources {
  explicit Sources(Source s, MlagState state) {
    mlagStatus->mlagStateIs(state);
    // The MLAG key takes the VLAN first and in 16 bits, the reverse order of MacVlanPair.
    const Mlag::HostEntryKey mlagKey{static_cast<U16>(kKey.vlanId), kKey.mac};
    switch (s) {
      case Source::none: break;
      case Source::receivedHosts: received->entryIs({kKey, 0x0a000001}); break;
      case Source::l2Rib: l2Rib->hostIs({kKey, "Vxlan1", L2Rib::HostAndSource::Source::remote}); break;
      case Source::mlagPeer: mlagHosts->hostEntryIs({mlagKey, kIntf, EntryType::learnedDynamic}); break;
      case Source::mlagPeerOtherIntf: mlagHosts->hostEntryIs({mlagKey, "Ethernet2", EntryType::learnedDynamic}); break;
      case Source::mlagPeerRemote: mlagHosts->hostEntryIs({mlagKey, kIntf, EntryType::remoteLearned}); break;
    }
  }
  // Hands out raw pointers, so the Sources object has to outlive each RefreshSources made from it.
  RefreshSources sources() const { return {received.get(), l2Rib.get(), mlagStatus.get(), mlagHosts.get()}; }

  Qor::Ptr<Ixo::VXLAN::ReceivedHostTable> received = Qor::makePtr<Ixo::VXLAN::ReceivedHostTable>("received");
  Qor::Ptr<L2Rib::HostOutput> l2Rib = Qor::makePtr<L2Rib::HostOutput>("hostOutput");
  Qor::Ptr<Mlag::Status> mlagStatus = Qor::makePtr<Mlag::Status>("mlagStatus");
  Qor::Ptr<Mlag::HostTable> mlagHosts = Qor::makePtr<Mlag::HostTable>("mlagHosts");
};

// Builds the programmed entry on kIntf, the interface that the mlagPeer row also names and the
// mlagPeerOtherIntf row does not.
VornMacTableEntry entry(EntryType t, U8 age) {
  VornMacTableEntry e;
  e.key = kKey;
  e.intfName = kIntf;
  e.entryType = t;
  e.ageStatus = AgeStatus(age);
  return e;
}

TEST(RefreshProgrammedDynamicEntry, SourcesTypesAndAgeStatuses) {
  struct Case {
    const char* name;
    EntryType type;
    Source source;
    MlagState state;
    bool refreshedWhileYoung;  // at age status 0 to 2; never from 3 on
  };
  // The rows pin how strict each type is. A peerDynamic entry needs the peer's row to name the
  // same interface and not be remote, and needs state primary or secondary. A peerRemoteLearned
  // entry is refreshed even when the peer's row names Ethernet2, and also from the received hosts
  // while MLAG is inactive.
  const Case cases[] = {
      {"chip-learned, held by every source", EntryType::learnedDynamic, Source::receivedHosts, MlagState::primary, false},
      {"data-plane remote in the received hosts", EntryType::remoteLearned, Source::receivedHosts, MlagState::primary,
       false},
      {"received remote in the received hosts", EntryType::remoteReceived, Source::receivedHosts, MlagState::inactive,
       true},
      {"received remote in the layer-2 RIB output", EntryType::remoteReceived, Source::l2Rib, MlagState::inactive, true},
      {"received remote nowhere", EntryType::remoteReceived, Source::none, MlagState::primary, false},
      {"peer remote in the received hosts", EntryType::peerRemoteLearned, Source::receivedHosts, MlagState::inactive,
       true},
      {"peer remote held by the peer", EntryType::peerRemoteLearned, Source::mlagPeerRemote, MlagState::secondary, true},
      {"peer dynamic, primary", EntryType::peerDynamic, Source::mlagPeer, MlagState::primary, true},
      {"peer dynamic, secondary", EntryType::peerDynamic, Source::mlagPeer, MlagState::secondary, true},
      {"peer dynamic, negotiating", EntryType::peerDynamic, Source::mlagPeer, MlagState::negotiating, false},
      {"peer dynamic, disabled", EntryType::peerDynamic, Source::mlagPeer, MlagState::disabled, false},
      {"peer dynamic, not in the peer's table", EntryType::peerDynamic, Source::none, MlagState::primary, false},
      {"peer dynamic on another interface", EntryType::peerDynamic, Source::mlagPeerOtherIntf, MlagState::primary, false},
      {"peer dynamic that the peer holds remote", EntryType::peerDynamic, Source::mlagPeerRemote, MlagState::primary,
       false},
      {"peer remote on another interface", EntryType::peerRemoteLearned, Source::mlagPeerOtherIntf, MlagState::primary,
       true},
      {"controller, in no source", EntryType::controller, Source::mlagPeer, MlagState::primary, false},
      {"configured static", EntryType::configuredStatic, Source::mlagPeer, MlagState::primary, false},
      {"peer static", EntryType::peerStatic, Source::mlagPeer, MlagState::primary, false},
  };
  for (const Case& c : cases) {
    const Sources s(c.source, c.state);
    // Runs over ages 0 to 7 so that both sides of the limit are seen. For "peer dynamic, primary"
    // the rule has to answer true at 0, 1 and 2 and false from 3 to 7.
    for (U8 age = 0; age <= 7; ++age) {
      SCOPED_TRACE(std::string(c.name) + " age " + std::to_string(age));
      EXPECT_EQ(refreshProgrammedDynamicEntry(entry(c.type, age), s.sources()), c.refreshedWhileYoung && age <= 2);
    }
  }
}

// A missing source holds nothing; a missing MLAG status is not an MLAG state that takes the
// peer's hosts.
TEST(RefreshProgrammedDynamicEntry, MissingSourcesHoldNothing) {
  const Sources s(Source::mlagPeer, MlagState::primary);
  // Shows that the entry is refreshed with all sources present, so the false below can come only
  // from the missing status.
  EXPECT_TRUE(refreshProgrammedDynamicEntry(entry(EntryType::peerDynamic, 0), s.sources()));
  // A copy of the pointers; clearing one here leaves the tables in s untouched.
  RefreshSources noStatus = s.sources();
  noStatus.mlagStatus = nullptr;
  EXPECT_FALSE(refreshProgrammedDynamicEntry(entry(EntryType::peerDynamic, 0), noStatus));
  EXPECT_FALSE(refreshProgrammedDynamicEntry(entry(EntryType::remoteReceived, 0), RefreshSources{}));
}

}  // namespace
