// One operation of a differential run, and the seeded generator of operation lists.
#pragma once

#include <ostream>
#include <random>
#include <vector>

#include "platform/qor/Types.h"

namespace DiffTest {

enum class OpKind : U8 {
  staticSet,   // a configured static entry on an interface, added or changed
  staticDel,   // the configured static entry removed
  remoteAdd,   // a remote host behind the VXLAN tunnel, added or changed
  remoteDel,   // the remote host removed
  learn,       // the updater chip learns or moves a host from traffic
  aging,       // one aging pass on every chip
  flush,       // learned entries flushed by VLAN (0: every VLAN) and interface (none: every one)
  parity,      // a chip's table damaged, then its parity interrupt
  lagDest,     // Port-Channel1's destination becomes another LAG id, or one the chip helper refuses
  lagMember,   // Ethernet1 or Ethernet2 (arg 0 or 1) leaves Port-Channel1 (damage 0) or joins it (1)
  vlanCpu,     // a VLAN removed (arg 0), configured without "Cpu" (1) or with it (2)
  bridgeMac,   // the bridge MAC address changes
  routerMac,   // a router MAC of VLAN 0 (every VLAN) or one VLAN added (arg 1) or removed (0)
  poll,        // a poll period passes, completions still held or not
  hold,        // completions held from now on
  release,     // held completions released one batch at a time
  quiesce,     // completions released and a full poll: agent and model compared
  redownload,  // a chip's coprocessor downloaded again, a stray software entry on the chip: the agent rewrites it
  detach,      // a chip's coprocessor detached, when no other is
  attach,      // the detached coprocessor attached again (a new download generation)
  learnLag,    // the updater chip learns or moves a host on Port-Channel1, while it has members
  learnRemote, // the updater chip learns or moves a host behind the VXLAN tunnel, to a next hop's FEC
  mlagPeer,    // Port-Channel1 an MLAG interface and the switch in MLAG peer state (arg 1), or MLAG off (0)
  peerHost,    // the MLAG peer reports a host on Port-Channel1 (arg 1) or no longer (0)
  staticGroup,  // a static multicast (host 0) or broadcast (1) address on a port, configured or removed (damage 1)
  intfPresence, // Ethernet9 gains its system port (damage 1) or loses it (0)
  typedHost,    // a controller entry (damage 0) or a peer-configured one (1) on a port, or removed (2)
  peerRemote,   // a peer-learned remote host to a FEC, without (damage 0) or with (1) a tunnel id, the
                // peer reporting it; the peer no longer reporting it (2); removed (3)
  received,     // a remote host received from the control plane, behind a next hop's FEC
  repoint,      // a received host re-pointed to another next hop while a poll is on its way, the old
                // next hop losing its tunnel
  tunnelBack,   // every next hop that lost its tunnel has it again
  lag2,         // Port-Channel2 made (arg 0; damage 1: with a LAG id beyond the mask), the two LAGs
                // exchanging LAG ids (1), its destination unusable (2), removed (3)
  learnLag2,    // the updater chip learns or moves a host on Port-Channel2
  flushDetach,  // a flush chain started with completions held, a chip detached after arg batches
                // are released and attached again after damage more
};

struct Op {
  OpKind kind;
  U8 host = 0;  // the MAC's last byte
  U16 vlan = 10;
  U32 arg = 0;  // interface index, system port, FEC, or batch count; a flush's interface index + 1
  U8 chip = 0;  // the damaged chip of a parity error; the chip of a re-download or a detach
  U8 damage = 0;  // a parity error's Damage; for a LAG member, 1 joins and 0 leaves
};

// What a parity error does to the entry of its host before the interrupt.
enum Damage : U8 {
  kLost,       // the entry is gone
  kAdded,      // a software entry the agent never wrote appears
  kCorrupted,  // a software entry points elsewhere
  kDamages,
};

std::ostream& operator<<(std::ostream& os, const Op& op);

// The hosts each kind of entry is drawn from. Static entries share hosts 21 and 22 with
// learned ones: a static entry replaces a learned one, and a chip never learns over a
// software-programmed entry. A learn of a host whose static entry changed since the last
// quiescent point is left out on both sides, as whether the chip saw the change first is a
// matter of timing. For the same reason no host is learned while a flush waits for its poll:
// when a flush runs once completions are held is timing too.
//
// A coprocessor that is detached takes no commands: the agent sends its work to the chips
// still attached, and a download when it comes back writes the shadow over the chip and
// sweeps out the software entries the shadow does not hold (a stray one appears on the chip of
// a re-download before the rewrite). So an aging pass or a static write does not reach a detached chip, and a parity
// error on it is recovered by that download only. Detaching,
// attaching, re-downloading and LAG membership changes happen at a quiescent point (the
// shadow then holds what the updater learned; whether a poll saw a host before a port joined
// its LAG is timing). While a chip is detached no flush is asked for (no flush operation, no
// last member leaving the LAG), as the flush would not reach it; and the updater learns
// nothing, as the download would write older shadow entries over what it learned.
//
// Port-Channel1's destination changes only while no chip is detached, completions are not
// held and no flush waits (which poll runs the flush is timing), and no poll period is taken
// after it until the next quiescent point: a poll read before the change and decoded after it
// is timing. A host learned on its old destination is flushed from every chip when the poll
// finds it on the updater.
//
// A frame on a member port of Port-Channel1 is learned on the LAG, as the chip does.
//
// The MLAG peer's hosts reach the chips only when Port-Channel1's destination changes in MLAG
// peer state: the agent writes them to every chip and the shadow as the peer's dynamic entries,
// which age as learned ones do and which a poll writes again near the end of their age while
// the peer still reports them. A poll period is not taken while the updater holds such an
// entry that low in age (whether a poll read while completions are held refreshes it is
// timing). The destination does not change while the shadow holds (or has held since the last
// quiescent point) a peer's host the agent would not write again (the peer no longer reports
// it, or MLAG is off): no machine here removes such an entry, as the one that programs the
// peer's hosts would. No parity error comes while the shadow holds a peer's host, or has held
// one since the last quiescent point (a poll takes it out of the shadow when the updater no
// longer holds it).
//
// Controller, peer-learned remote and received remote entries are software-programmed dynamic
// entries: they age on every attached chip, a full poll that no longer finds one on the updater
// takes it out of macTableIn and the shadow, and a poll writes a peer-learned remote host again
// near the end of its age while the MLAG peer reports it in peer state. The chip reads them as
// other types (7 as 5, 6 as 4, 10 as 11): macTableIn keeps the type software wrote. No parity
// error comes while the shadow holds one of them, or has held one since the last quiescent
// point. A remote host behind a next hop without a tunnel is removed from macTableIn and every
// chip by the next poll, but for configured ones; nothing is added or learned behind such a
// next hop, and the tunnels come back at a quiescent point. A re-point takes a poll, with its
// completion held until the host is re-pointed and the old next hop has lost its tunnel; it is
// left out when that poll cannot be taken, when completions have been held or a flush waits
// since the last quiescent point, or when the updater holds a host it learned behind the old
// next hop (which of the polls removes such a host is timing).
//
// Port-Channel2's changes keep to the rules of Port-Channel1's destination, and none comes
// while a chip or the shadow holds a peer's host; Port-Channel1 takes no LAG id Port-Channel2
// has. A static multicast or broadcast address is not this agent's: it reaches no chip, no
// shadow entry and no macTableIn entry. A router MAC holds its key against a configured static
// entry in a VLAN with "Cpu"; once it goes, the static entry is programmed again. A static
// entry on Ethernet9 is programmed only while the port has its system port.
//
// A flush chain with a chip leaving and coming back (flushDetach) flushes a VLAN in which
// nothing is learned, so that only the OLP checks see when the chip was away.
inline constexpr U8 kStaticHosts[] = {1, 2, 3, 4, 5, 6, 21, 22};
inline constexpr U8 kRemoteHosts[] = {11, 12, 13, 14, 15, 16};
inline constexpr U8 kLearnHosts[] = {21, 22, 23, 24, 25, 26, 27, 28};
inline constexpr U16 kVlans[] = {10, 20};
// Ethernet9 has no system port at the start; Port-Channel2 does not exist at the start.
inline constexpr const char* kStaticIntfs[] = {"Ethernet1", "Ethernet2",     "Ethernet3", "Ethernet4",
                                               "Port-Channel1", "Ethernet9", "Port-Channel2"};
inline constexpr U32 kLag1 = 4;      // kStaticIntfs index of Port-Channel1
inline constexpr U32 kLatePort = 5;  // of Ethernet9
inline constexpr U32 kLag2 = 6;      // of Port-Channel2
inline constexpr U32 kFlushIntfs = 5;  // a flush names one of the first five, or none
inline constexpr U16 kLatePortId = 40;  // Ethernet9's system port, when it has one
inline constexpr U8 kUpdaterChip = 1;  // the chip that learns and is polled
inline constexpr U16 kFirstPort = 17;  // Ethernet1; the ports run on to Ethernet4
inline constexpr U32 kRemoteFecs[] = {0x101, 0x102, 0x1234};
inline constexpr U16 kFlushVlans[] = {0, 10, 20};
// The bridge MAC and router MACs take keys of configured static entries too (hosts 3 and 4).
inline constexpr U8 kBridgeMacHosts[] = {41, 42, 4};
inline constexpr U8 kRouterMacHosts[] = {43, 44, 3};
inline constexpr U16 kRouterMacVlans[] = {0, 10, 20};
// Port-Channel2's LAG id when made: 7 (8 when Port-Channel1 has 7), or one beyond the LAG id
// mask of the chips' LAG mode 1, 0x1FF (though within maxLagId): the chip helper refuses it, so
// the LAG has no destination, and its masked id is 5, Port-Channel1's at the start.
// Port-Channel1 takes that id too (never while Port-Channel2 has it). A static entry on a LAG
// without a usable destination is not programmed; the LAG's usable destination writes it, and
// losing one takes it out of the chips, the shadow and macTableIn. A chip keeps a learned entry
// that a static entry without a destination does not replace, so Port-Channel2's static entries
// take hosts that are never learned, Port-Channel1 takes no unusable id while a static entry on
// it has a learned host, and no such entry is configured on it while it has one.
// The agent keeps a LAG's static entries on the chips in three cases, which are left out: once a
// LAG's destination changed, until the next quiescent point, no LAG changes again and no static
// entry on a LAG is changed while a static entry is configured on one; a static entry on a LAG
// moves only to Ethernet1 to Ethernet4; Port-Channel2 is not removed while a static entry is
// configured on it. And the agent takes out a router MAC that holds the key of a LAG's static
// entry when the LAG loses its destination: no LAG loses it (nor exchanges LAG ids) while a
// static entry on a LAG has a host a router MAC or the bridge MAC may take.
inline constexpr U16 kLag2Id = 7;
inline constexpr U16 kBeyondMaskLagId = 0x205;
// Port-Channel1's LAG ids; 5 at the start.
inline constexpr U16 kLagIds[] = {5, 6, kBeyondMaskLagId};
inline constexpr U16 kLag2Member = 6;  // Ethernet6, on which nothing is learned from traffic
// Static multicast and broadcast addresses, which this agent does not program.
inline constexpr U8 kGroupAddrs = 2;
// Controller and peer-configured entries; peer-learned remote hosts; received remote hosts.
inline constexpr U8 kTypedHosts[] = {61, 62};
inline constexpr U8 kPeerRemoteHosts[] = {71, 72};
inline constexpr U8 kReceivedHosts[] = {81, 82};
// The VLAN of flushDetach's flush, in which nothing is learned: the flush chain runs its
// traversals and drops nothing, so the chips' tables do not depend on when the chip was away.
inline constexpr U16 kEmptyVlan = 30;
// Hosts no operation programs, for the entries a parity error adds.
inline constexpr U8 kStrayHosts[] = {31, 32};
inline constexpr U16 kStrayPort = 30;
// The hosts the MLAG peer reports, learned on its side of Port-Channel1.
inline constexpr U8 kPeerHosts[] = {51, 52};

// Random operations of a seed, with a quiescent point every few and one at the end.
std::vector<Op> generateOps(U64 seed, std::size_t count);

}  // namespace DiffTest
