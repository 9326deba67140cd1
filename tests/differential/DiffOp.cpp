/*
 * Turns a seed into a repeatable list of random operations and prints an operation as one line of
 * a failure report. The generator draws a weighted kind, then the operands that kind uses, so the
 * meaning of arg, damage and host depends on the kind and has to be read the same way by the
 * printer, by applyToWorld and by the model. It keeps no picture of the switch: an operation may
 * make no sense where it lands, and applyToWorld then skips it. The only state carried between
 * draws is the random engine, so adding, removing or reordering a draw changes the rest of the
 * list for existing seeds.
 */
#include "tests/differential/DiffOp.h"

#include <iterator>

namespace DiffTest {
namespace {

// Indexed by the numeric value of OpKind, so the order must be that of the enum. A new kind needs
// its name here and its weight in generateOps at the same position.
constexpr const char* kKindNames[] = {"staticSet", "staticDel", "remoteAdd", "remoteDel", "learn",
                                      "aging",     "flush",     "parity",    "lagDest",   "lagMember", "vlanCpu",   "bridgeMac", "routerMac", "poll",      "hold",      "release",   "quiesce",
                                      "redownload", "detach",   "attach",    "learnLag",  "learnRemote", "mlagPeer",
                                      "peerHost",
                                      "staticGroup", "intfPresence", "typedHost", "peerRemote", "received", "repoint",
                                      "tunnelBack", "lag2", "learnLag2", "flushDetach"};

// Each element is equally likely; the upper bound is inclusive, hence N - 1. A value listed twice
// would be drawn twice as often.
template <class T, std::size_t N>
T pick(std::mt19937_64& rng, const T (&values)[N]) {
  return values[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

}  // namespace

// Operands are used as table indices without a range check, so an Op built by hand must keep to
// the ranges generateOps draws from.
std::ostream& operator<<(std::ostream& os, const Op& op) {
  os << kKindNames[static_cast<std::size_t>(op.kind)];
  switch (op.kind) {
    case OpKind::staticSet:
      return os << " host " << unsigned{op.host} << " vlan " << op.vlan << " " << kStaticIntfs[op.arg];
    case OpKind::learn:
      return os << " host " << unsigned{op.host} << " vlan " << op.vlan << " port " << op.arg;
    case OpKind::remoteAdd:
    case OpKind::learnRemote:
      // std::hex stays set on the caller's stream, so std::dec puts it back; otherwise the step
      // numbers failureReport prints next would come out in hexadecimal.
      return os << " host " << unsigned{op.host} << " vlan " << op.vlan << " 0x" << std::hex << op.arg << std::dec;
    case OpKind::staticDel:
    case OpKind::remoteDel:
      return os << " host " << unsigned{op.host} << " vlan " << op.vlan;
    case OpKind::flush:
      // The interface is stored as index + 1 so that 0 can mean every one: arg 5 prints
      // kStaticIntfs[4], Port-Channel1. VLAN 0 is printed as it is and stands for every VLAN.
      return os << " vlan " << op.vlan << " " << (op.arg == 0 ? "every interface" : kStaticIntfs[op.arg - 1]);
    case OpKind::parity: {
      constexpr const char* kDamageNames[] = {"lost", "added", "corrupted"};
      // The names follow the order of Damage: kLost, kAdded, kCorrupted.
      return os << " chip " << unsigned{op.chip} << " host " << unsigned{op.host} << " vlan " << op.vlan << " "
                << kDamageNames[op.damage];
    }
    case OpKind::lagDest:
      return os << " Port-Channel1 LAG " << op.arg;
    case OpKind::lagMember:
      return os << " " << kStaticIntfs[op.arg] << (op.damage != 0 ? " joins" : " leaves") << " Port-Channel1";
    case OpKind::vlanCpu: {
      constexpr const char* kVlanStates[] = {"removed", "without Cpu", "with Cpu"};
      return os << " vlan " << op.vlan << " " << kVlanStates[op.arg];
    }
    case OpKind::bridgeMac:
      return os << " host " << unsigned{op.host};
    case OpKind::routerMac:
      return os << " host " << unsigned{op.host} << " vlan " << op.vlan << (op.arg != 0 ? " added" : " removed");
    case OpKind::release:
      return os << " " << op.arg;
    case OpKind::redownload:
      return os << " chip " << unsigned{op.chip} << " stray host " << unsigned{op.host} << " vlan " << op.vlan;
    case OpKind::detach:
      return os << " chip " << unsigned{op.chip};
    case OpKind::learnLag:
      return os << " host " << unsigned{op.host} << " vlan " << op.vlan;
    case OpKind::mlagPeer:
      return os << (op.arg != 0 ? " on" : " off");
    case OpKind::peerHost:
      return os << " host " << unsigned{op.host} << " vlan " << op.vlan << (op.arg != 0 ? " added" : " removed");
    case OpKind::staticGroup:
      return os << (op.host == 0 ? " multicast" : " broadcast") << " vlan " << op.vlan << " " << kStaticIntfs[op.arg]
                << (op.damage != 0 ? " removed" : "");
    case OpKind::intfPresence:
      return os << " " << kStaticIntfs[kLatePort] << (op.damage != 0 ? " gains" : " loses") << " its system port";
    case OpKind::typedHost: {
      constexpr const char* kTyped[] = {"controller", "peerStatic", "removed"};
      return os << " host " << unsigned{op.host} << " vlan " << op.vlan << " " << kStaticIntfs[op.arg] << " "
                << kTyped[op.damage];
    }
    case OpKind::peerRemote: {
      constexpr const char* kPeerRemote[] = {"without tunnel id", "with tunnel id", "no longer reported", "removed"};
      return os << " host " << unsigned{op.host} << " vlan " << op.vlan << " 0x" << std::hex << op.arg << std::dec
                << " " << kPeerRemote[op.damage];
    }
    case OpKind::received:
    case OpKind::repoint:
      return os << " host " << unsigned{op.host} << " vlan " << op.vlan << " 0x" << std::hex << op.arg << std::dec;
    case OpKind::lag2: {
      constexpr const char* kLag2Changes[] = {"made", "exchanges LAG ids", "destination unusable", "removed"};
      // Damage has a meaning only when the LAG is made (arg 0), so the suffix is tied to that
      // change.
      return os << " Port-Channel2 " << kLag2Changes[op.arg]
                << (op.arg == 0 && op.damage != 0 ? " beyond the LAG id mask" : "");
    }
    case OpKind::learnLag2:
      return os << " host " << unsigned{op.host} << " vlan " << op.vlan;
    // The VLAN drawn for this kind is not printed, as applyToWorld flushes kEmptyVlan instead.
    case OpKind::flushDetach:
      return os << " chip " << unsigned{op.chip} << " detached after " << op.arg << " batches, attached after "
                << unsigned{op.damage} << " more";
    // Aging, poll, hold, quiesce, attach and tunnelBack have no operands, so the name is the whole
    // text.
    default:
      return os;
  }
}

// Returns count random operations and a closing quiesce, so a count of 0 still gives one
// comparison. The engine's output is fixed by the C++ standard but the distributions' algorithms
// are not, so a seed may give another list with another standard library.
std::vector<Op> generateOps(U64 seed, std::size_t count) {
  std::mt19937_64 rng(seed);
  // Weights by kind, in OpKind order, one for every kind.
  constexpr double kWeights[] = {12, 5, 8, 4, 12, 3, 2, 2, 2, 2, 2, 2, 1, 2, 2, 3, 3, 1, 1, 1, 4, 4, 2, 3,
                                 2,  2, 3, 3, 2, 2, 1, 3, 2, 2};
  // Catches a kind added to one table and not the other, but not two entries in the wrong order.
  static_assert(std::size(kWeights) == std::size(kKindNames));
  // Weights are relative and need not add up to a round number: they sum to 105, so a quiesce with
  // weight 3 comes about once in 35 operations.
  std::discrete_distribution<int> kind(std::begin(kWeights), std::end(kWeights));
  std::vector<Op> ops;
  ops.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    Op op{static_cast<OpKind>(kind(rng))};
    // Drawn for every kind, even those that ignore it; flush and routerMac draw again below from
    // lists that include VLAN 0.
    op.vlan = pick(rng, kVlans);
    switch (op.kind) {
      case OpKind::staticSet:
        // On Ethernet9 and Port-Channel2, only hosts that are never learned, as a chip keeps a
        // learned entry that a static entry without a destination does not replace.
        op.arg = std::uniform_int_distribution<U32>(0, kLag2)(rng);
        // The bound 5 relies on the order of kStaticHosts: indices 0 to 5 are hosts 1 to 6, while
        // 6 and 7 are the learned hosts 21 and 22. Port-Channel1 (arg 4) may still get those two,
        // and applyToWorld skips them while its LAG id is beyond the mask.
        op.host = op.arg >= kLatePort ? kStaticHosts[std::uniform_int_distribution<int>(0, 5)(rng)]
                                      : pick(rng, kStaticHosts);
        break;
      case OpKind::staticDel:
        op.host = pick(rng, kStaticHosts);
        break;
      case OpKind::remoteAdd:
        op.host = pick(rng, kRemoteHosts);
        op.arg = pick(rng, kRemoteFecs);
        break;
      case OpKind::remoteDel:
        op.host = pick(rng, kRemoteHosts);
        break;
      case OpKind::learn:
        op.host = pick(rng, kLearnHosts);
        // System ports 17 to 20, Ethernet1 to Ethernet4. On 17 or 18 applyToWorld learns on
        // Port-Channel1 instead when that port is a member.
        op.arg = kFirstPort + std::uniform_int_distribution<U32>(0, 3)(rng);
        break;
      case OpKind::flush:
        op.vlan = pick(rng, kFlushVlans);
        op.arg = std::uniform_int_distribution<U32>(0, kFlushIntfs)(rng);
        break;
      case OpKind::parity: {
        // Drawn as int and narrowed, since the standard does not allow uniform_int_distribution
        // over a character-sized type.
        op.chip = static_cast<U8>(std::uniform_int_distribution<int>(1, 2)(rng));
        op.damage = static_cast<U8>(std::uniform_int_distribution<int>(0, kDamages - 1)(rng));
        const U8 pool = static_cast<U8>(std::uniform_int_distribution<int>(0, 2)(rng));
        // A stray host is needed for an added entry, as no operation programs one. Otherwise the
        // pool is chosen first, each with one chance in three, so hosts 21 and 22, which are in
        // two pools, come up twice as often as host 1 (1/12 against 1/24).
        op.host = op.damage == kAdded ? pick(rng, kStrayHosts)
                  : pool == 0         ? pick(rng, kStaticHosts)
                  : pool == 1         ? pick(rng, kRemoteHosts)
                                      : pick(rng, kLearnHosts);
        break;
      }
      case OpKind::lagDest:
        // May draw the id the LAG already has or one Port-Channel2 holds; applyToWorld skips both.
        op.arg = pick(rng, kLagIds);
        break;
      case OpKind::lagMember:
        op.arg = std::uniform_int_distribution<U32>(0, 1)(rng);
        op.damage = static_cast<U8>(std::uniform_int_distribution<int>(0, 1)(rng));
        break;
      case OpKind::vlanCpu:
        op.arg = std::uniform_int_distribution<U32>(0, 2)(rng);
        break;
      case OpKind::bridgeMac:
        op.host = pick(rng, kBridgeMacHosts);
        break;
      case OpKind::routerMac:
        op.host = pick(rng, kRouterMacHosts);
        op.vlan = pick(rng, kRouterMacVlans);
        op.arg = std::uniform_int_distribution<U32>(0, 1)(rng);
        break;
      case OpKind::release:
        op.arg = std::uniform_int_distribution<U32>(1, 3)(rng);
        break;
      case OpKind::redownload:
        op.host = pick(rng, kStrayHosts);
        // The chip is drawn the same way for both kinds; only a re-download needs a stray host.
        [[fallthrough]];
      case OpKind::detach:
        op.chip = static_cast<U8>(std::uniform_int_distribution<int>(1, 2)(rng));
        break;
      case OpKind::learnLag:
        op.host = pick(rng, kLearnHosts);
        break;
      case OpKind::learnRemote:
        op.host = pick(rng, kLearnHosts);
        op.arg = pick(rng, kRemoteFecs);
        break;
      case OpKind::mlagPeer:
        op.arg = std::uniform_int_distribution<U32>(0, 1)(rng);
        break;
      case OpKind::peerHost:
        op.host = pick(rng, kPeerHosts);
        op.arg = std::uniform_int_distribution<U32>(0, 1)(rng);
        break;
      case OpKind::staticGroup:
        op.host = static_cast<U8>(std::uniform_int_distribution<int>(0, kGroupAddrs - 1)(rng));
        op.arg = std::uniform_int_distribution<U32>(0, 3)(rng);
        op.damage = static_cast<U8>(std::uniform_int_distribution<int>(0, 1)(rng));
        break;
      case OpKind::intfPresence:
        op.damage = static_cast<U8>(std::uniform_int_distribution<int>(0, 1)(rng));
        break;
      case OpKind::typedHost:
        op.host = pick(rng, kTypedHosts);
        op.arg = std::uniform_int_distribution<U32>(0, 3)(rng);
        op.damage = static_cast<U8>(std::uniform_int_distribution<int>(0, 2)(rng));
        break;
      case OpKind::peerRemote:
        op.host = pick(rng, kPeerRemoteHosts);
        op.arg = pick(rng, kRemoteFecs);
        op.damage = static_cast<U8>(std::uniform_int_distribution<int>(0, 3)(rng));
        break;
      case OpKind::received:
      case OpKind::repoint:
        op.host = pick(rng, kReceivedHosts);
        // A re-point may draw the next hop the host already has, which applyToWorld leaves out.
        op.arg = pick(rng, kRemoteFecs);
        break;
      case OpKind::lag2:
        op.arg = std::uniform_int_distribution<U32>(0, 3)(rng);
        // The other changes keep damage 0 and take no draw for it.
        if (op.arg == 0) op.damage = static_cast<U8>(std::uniform_int_distribution<int>(0, 1)(rng));
        break;
      case OpKind::learnLag2:
        op.host = pick(rng, kLearnHosts);
        break;
      case OpKind::flushDetach:
        op.chip = static_cast<U8>(std::uniform_int_distribution<int>(1, 2)(rng));
        // Zero is a useful count: with arg 0 the chip leaves before any held batch is released,
        // with damage 0 it comes back with none released in between.
        op.arg = std::uniform_int_distribution<U32>(0, 3)(rng);
        op.damage = static_cast<U8>(std::uniform_int_distribution<int>(0, 3)(rng));
        break;
      default:
        break;
    }
    ops.push_back(op);
  }
  // runOps compares agent and model only at a quiesce, so without this one the operations after
  // the last random one would go unchecked.
  ops.push_back(Op{OpKind::quiesce});
  return ops;
}

}  // namespace DiffTest
