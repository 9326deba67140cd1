// The hardware chip helper: what each host operation publishes in macTableIn, queues in
// macHostTable and leaves in the shadow, what it answers, and the flush requests it queues.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/qor/RangeException.h"
#include "platform/qor/Trace.h"
#include "tests/macaddr/MacAddrTestWorld.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/StopText.h"

namespace {

using namespace MacAddrTest;
using Hardware::VornMact::FlushTableEntry;
using Hardware::VornMact::VornMacAddrSmHelper;
using IxoTypes::TableAddStatus;

constexpr DestinationId kNull = DestinationId::null();
// What a flush on Vxlan1 queues: 0xFFFF in place of one FEC number, with the same second argument,
// 5, as the FEC destinations below.
constexpr DestinationId kAnyFec(0xFFFF, 5);
constexpr DestinationId kPort17(17, 2);
constexpr DestinationId kPort18(18, 2);
// Port-Channel1 has LAG id 5, and a LAG's destination is 0xC000 | id, here 0xC005.
constexpr DestinationId kLag5Dest(0xC005, 3);

struct HelperTest : testing::Test {
  Tables t;
  // Has to stay below t: members are initialised in the order they are declared, and this one is
  // built from the tables. GoogleTest makes a new fixture for each test, so both start fresh.
  Qor::Ptr<VornMacAddrSmHelper> helper = t.hardwareHelper();

  // Nothing of the key anywhere.
  void expectUntouched(const MacVlanPair& k) {
    EXPECT_EQ(t.macTableIn->macEntry(k), nullptr);
    EXPECT_EQ(t.macHostTable->hostEntry(k), nullptr);
    // The shadow is keyed by a 16-bit FID, the other tables by VLAN. The tests here use the VLAN
    // number as the FID, so narrowing vlanId gives the right key.
    EXPECT_EQ(t.shadowEntry(Bridging::HostKey{static_cast<U16>(k.vlanId), k.mac}), nullptr);
    EXPECT_FALSE(t.pending->macEntry().contains(k));
  }
  // The key published, queued and shadowed with that destination and type.
  void expectProgrammed(const MacVlanPair& k, const Ovix::IntfId& intf, const DestinationId& d, EntryType type,
                        U16 tunnelId = 0) {
    const IxoTypes::MacAddressTableEntry* published = t.macTableIn->macEntry(k);
    // A failed ASSERT leaves this helper but not the test that called it, so the caller goes on to
    // its next row.
    ASSERT_NE(published, nullptr);
    IxoTypes::MacAddressTableEntry expected(k, intf, type);
    expected.tunnelIdIs(tunnelId);
    EXPECT_EQ(*published, expected);
    const MacHostEntry* queued = t.macHostTable->hostEntry(k);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(*queued, (MacHostEntry{k, d, type}));
    const auto* shadowed = t.shadowEntry(Bridging::HostKey{static_cast<U16>(k.vlanId), k.mac});
    ASSERT_NE(shadowed, nullptr);
    EXPECT_EQ(shadowed->destination, d);
    EXPECT_EQ(shadowed->entryType, type);
  }
  // Returned as a set, so comparisons do not depend on the order in which the table holds its
  // requests. The request is the key, and its value is expected to be true.
  std::set<FlushTableEntry> queuedFlushes() const {
    std::set<FlushTableEntry> s;
    for (const auto& [e, v] : t.macFlushTable->flushEntry()) {
      EXPECT_TRUE(v);
      s.insert(e);
    }
    return s;
  }
};

// Counts the notifications of macHostTable.
struct HostEntryCounter : Qor::Reactor<Hardware::VornMact::MacHostTable> {
  using Qor::Reactor<Hardware::VornMact::MacHostTable>::Reactor;
  void onHostEntry(const MacVlanPair&) override { ++count; }
  int count = 0;
};

}  // namespace

TEST_F(HelperTest, AddHostByInterfaceKind) {
  // These three ids probe the edge of 0xC000 | id. 0x3FFF would give 0xFFFF, the null value.
  // 0x10005 has 5 in its low 14 bits and would pass for LAG 5 if it were cut to them. 1023 is
  // 0x3FF, gives 0xC3FF and is accepted.
  t.vornStatus->lagStatusIs("Port-Channel3", LagDestinationId{true, true, 0x3FFF, 4096});
  t.vornStatus->lagStatusIs("Port-Channel4", LagDestinationId{true, true, 0x10005, 4096});
  t.vornStatus->lagStatusIs("Port-Channel5", LagDestinationId{true, true, 1023, 4096});
  struct Case {
    const char* name;
    Ovix::IntfId intf;
    EntryType type;
    std::optional<DestinationId> dest;  // none: refused
  };
  // An empty interface means drop just for the two static types. The rows with learned,
  // peer-learned and controller hosts expect a refusal for the same interface.
  const Case cases[] = {
      {"front-panel port", "Ethernet1", EntryType::configuredStatic, kPort17},
      {"valid LAG", "Port-Channel1", EntryType::peerStatic, kLag5Dest},
      {"LAG with invalid destination id", "Port-Channel2", EntryType::configuredStatic, std::nullopt},
      {"LAG id with all 14 low bits set", "Port-Channel3", EntryType::configuredStatic, std::nullopt},
      {"LAG id above the largest, aliasing LAG 5", "Port-Channel4", EntryType::configuredStatic, std::nullopt},
      {"largest LAG id", "Port-Channel5", EntryType::configuredStatic, DestinationId(0xC3FF, 3)},
      {"interface the chip status does not know", "Ethernet9", EntryType::configuredStatic, std::nullopt},
      {"empty interface: drop", "", EntryType::configuredStatic, DestinationId::drop()},
      {"empty interface, peer static: drop", "", EntryType::peerStatic, DestinationId::drop()},
      // The chip's insert stops on a learned or controller entry that drops (found by
      // fuzz/VornMacAddrSmHelperFuzz: a learned host with the empty interface).
      {"empty interface, learned", "", EntryType::learnedDynamic, std::nullopt},
      {"empty interface, peer learned", "", EntryType::peerDynamic, std::nullopt},
      {"empty interface, controller", "", EntryType::controller, std::nullopt},
      {"Cpu", "Cpu", EntryType::configuredStatic, DestinationId(kReceiveFec, 5)},
      {"Router", "Router", EntryType::configuredStatic, DestinationId(kReceiveFec, 5)},
      {"invalid entry type", "Ethernet1", static_cast<EntryType>(1), std::nullopt},
  };
  U8 last = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new key for each row, so an entry written by an earlier row can neither satisfy nor spoil
    // the check of this one.
    const MacVlanPair k = key(last++);
    const TableAddStatus status = helper->addHost(k, c.intf, 77, true, c.type);
    if (c.dest) {
      EXPECT_EQ(status, TableAddStatus::added);
      // The tunnel id of a local host is 0 whatever the caller passed.
      expectProgrammed(k, c.intf, *c.dest, c.type);
    } else {
      EXPECT_EQ(status, TableAddStatus::notAdded);
      expectUntouched(k);
    }
  }
}

// The chips read a LAG id under the mask of their LAG mode: 1024, 512, 256 or 128 LAGs. A LAG id
// within maxLagId but above the mask would reach them as another LAG's.
TEST_F(HelperTest, LagIdsBeyondTheLagModesMaskHaveNoDestination) {
  struct Case {
    Hardware::Vorn::LagMode mode;
    U32 largest;
  };
  const Case cases[] = {{Hardware::Vorn::LagMode::lagMode0, 0x3FF},
                        {Hardware::Vorn::LagMode::lagMode1, 0x1FF},
                        {Hardware::Vorn::LagMode::lagMode2, 0xFF},
                        {Hardware::Vorn::LagMode::lagMode3, 0x7F}};
  // Makes sure that maxLagId allows the largest id of the widest mode. If it were lower, an id
  // could be refused for that limit and the test would say nothing about the mask.
  ASSERT_GE(t.vornStatus->maxLagId(), 0x3FFu);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.mode));
    t.vornStatus->lagModeIs(c.mode);
    // The last id in the list shows the harm of a missing check: in lagMode1 it is 0x1FF + 6 =
    // 0x205, and 0x205 & 0x1FF is 5, the id of another LAG. The id just above the largest would
    // become 0 in the same way.
    for (const U32 lagId : {c.largest, c.largest + 1, c.largest + 6}) {
      SCOPED_TRACE(lagId);
      t.vornStatus->lagStatusIs("Port-Channel9", LagDestinationId{true, true, lagId, 4096});
      const DestinationId expected = lagId <= c.largest ? DestinationId(0xC000 | lagId, 3) : kNull;
      // The same rule is checked on two paths: by interface name, through the LAG status set
      // above, and from a LagDestinationId passed in directly.
      EXPECT_EQ(helper->destIdFromIntf("Port-Channel9"), expected);
      EXPECT_EQ(helper->destIdFromLagDestId(LagDestinationId{true, true, lagId, 4096}), expected);
    }
  }
  // A LAG the chips realise as one port has no LAG id to mask.
  t.vornStatus->lagStatusIs("Port-Channel9", LagDestinationId{true, false, 0x205, 300});
  // The loop leaves lagMode3 set, whose mask is 0x7F. Id 0x205 is far above it, yet the LAG keeps
  // a destination, because port 300 is used and the id is ignored.
  EXPECT_EQ(helper->destIdFromIntf("Port-Channel9"), DestinationId(300, 2));
}

TEST_F(HelperTest, RemoveHostUnpublishesQueuesADeleteAndLeavesTheShadow) {
  ASSERT_EQ(helper->addHost(key(1), "Ethernet1", 0, false, EntryType::configuredStatic), TableAddStatus::added);
  // Without this the add would still be queued, and the check below could not tell a newly queued
  // delete from a changed add.
  t.macHostTable->hostEntryDel(key(1));  // taken by the writer
  EXPECT_EQ(helper->removeHost(key(1), EntryType::configuredStatic), TableAddStatus::added);
  EXPECT_EQ(t.macTableIn->macEntry(key(1)), nullptr);
  // A delete is queued as an ordinary entry whose destination is null and which keeps the entry
  // type. The key therefore stays in macHostTable after a remove, while it is gone from macTableIn
  // and the shadow.
  EXPECT_EQ(*t.macHostTable->hostEntry(key(1)), (MacHostEntry{key(1), kNull, EntryType::configuredStatic}));
  EXPECT_EQ(t.shadowEntry(hostKey(1)), nullptr);
  // A host the shadow does not hold still queues its delete.
  EXPECT_EQ(helper->removeHost(key(2), EntryType::configuredStatic), TableAddStatus::added);
  EXPECT_EQ(*t.macHostTable->hostEntry(key(2)), (MacHostEntry{key(2), kNull, EntryType::configuredStatic}));
}

TEST_F(HelperTest, WritesOfOneKeyMergeInThePendingTable) {
  struct Case {
    const char* name;
    std::vector<std::function<void(VornMacAddrSmHelper&)>> calls;
    MacHostEntry queued;
    int notifications;
  };
  // The returned lambda copies the pointer and not the text, which is fine for the string literals
  // passed below.
  const auto add = [](const char* intf) {
    return [intf](VornMacAddrSmHelper& h) { h.addHost(key(1), intf, 0, false, EntryType::configuredStatic); };
  };
  const auto remove = [](VornMacAddrSmHelper& h) { h.removeHost(key(1), EntryType::configuredStatic); };
  // A repeated identical write does not notify again, a differing one does. Add and remove do not
  // cancel out: the delete stays queued, so the writer still gets to see the key.
  const Case cases[] = {
      {"add, add the same", {add("Ethernet1"), add("Ethernet1")}, {key(1), kPort17, EntryType::configuredStatic}, 1},
      {"add, add elsewhere", {add("Ethernet1"), add("Ethernet2")}, {key(1), kPort18, EntryType::configuredStatic}, 2},
      {"add, remove", {add("Ethernet1"), remove}, {key(1), kNull, EntryType::configuredStatic}, 2},
      {"remove, add", {remove, add("Ethernet1")}, {key(1), kPort17, EntryType::configuredStatic}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tables of its own for each row, since all rows write key 1 and the notification counts need
    // an empty start.
    Tables tables;
    auto h = tables.hardwareHelper();
    h->hasNotificationActiveIs(true);
    // Made after the tables and before the calls, so the count covers the calls of this row alone.
    HostEntryCounter counter(h.get(), tables.macHostTable);
    for (const auto& call : c.calls) call(*h);
    EXPECT_EQ(tables.macHostTable->hostEntry().size(), 1U);
    EXPECT_EQ(*tables.macHostTable->hostEntry(key(1)), c.queued);
    EXPECT_EQ(counter.count, c.notifications);
  }
}

TEST_F(HelperTest, AddRemoteHostProgramsTheNextHopsFec) {
  struct Case {
    const char* name;
    U32 nextHop;
    EntryType type;
    DestinationId dest;
    bool pending;
  };
  // Only the data-plane learned type leaves a mark in the pending table. 0x1FFFF is accepted
  // although its low 16 bits are all set, so the null check must look at the whole number. The
  // drop next hop 0xFFFFFFFD is not used as a FEC number but replaced by the drop FEC of the chip
  // status, 0x1EFFD.
  const Case cases[] = {
      {"data-plane learned", 0x100, EntryType::remoteLearned, DestinationId(0x100, 5), true},
      {"configured remote", 0x101, EntryType::remoteConfigured, DestinationId(0x101, 5), false},
      {"received from the control plane", 0x1FFFF, EntryType::remoteReceived, DestinationId(0x1FFFF, 5), false},
      {"drop next hop", 0xFFFFFFFD, EntryType::remoteLearned, DestinationId(kDropFec, 5), true},
  };
  U8 last = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MacVlanPair k = key(last++);
    EXPECT_EQ(helper->addRemoteHost(k, "Vxlan1", c.nextHop, 33, false, c.type, false), TableAddStatus::added);
    // Unlike a local host, a remote host is published with the tunnel id it was given, here 33.
    expectProgrammed(k, "Vxlan1", c.dest, c.type, 33);
    EXPECT_EQ(t.pending->macEntry().contains(k), c.pending);
  }
}

TEST_F(HelperTest, AddRemoteHostWithoutAUsableDestinationWritesNothing) {
  Qor::TraceCapture traces("VornMacAddrSm");
  // A next hop whose FEC would be the null value is refused with an answer.
  EXPECT_EQ(helper->addRemoteHost(key(1), "Vxlan1", 0xFFFF, 3, false, EntryType::remoteLearned, false),
            TableAddStatus::notAdded);
  expectUntouched(key(1));
  EXPECT_TRUE(traces.contains("gives no destination, not added"));
  // One out of range throws before anything is published.
  EXPECT_THROW(helper->addRemoteHost(key(2), "Vxlan1", 0x20000, 3, false, EntryType::remoteLearned, false),
               Qor::RangeException);
  expectUntouched(key(2));

  struct Stop {
    const char* name;
    Ovix::IntfId intf;
    U32 nextHop;
    EntryType type;
    const char* text;
  };
  // Each row breaks one condition and keeps the other arguments valid, so the text it expects can
  // come from that condition alone.
  const Stop stops[] = {
      {"invalid next hop", "Vxlan1", 0xFFFFFFFF, EntryType::remoteLearned,
       "nextHopId != Ixo::IxoNextHopId::invalidNextHopId()"},
      {"unprogrammed next hop", "Vxlan1", 0xFFFFFFFE, EntryType::remoteLearned,
       "nextHopId != Ixo::IxoNextHopId::unprogrammedNextHopId()"},
      {"other tunnel interface", "Vxlan2", 0x100, EntryType::remoteLearned, "intf == Ovix::IntfId(\"Vxlan1\")"},
      {"local entry type", "Vxlan1", 0x100, EntryType::configuredStatic,
       "Invalid entryType passed to VornMacAddrSmHelper::addRemoteMac"},
  };
  TestSupport::EnvGuard env;
  // With this variable set, a local entry type is answered with added instead of stopping, as the
  // next test shows, and the last row would fail.
  env.unset("IXO_NOOP_AGENT");
  for (const Stop& s : stops) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(TestSupport::stopText([&] { helper->addRemoteHost(key(3), s.intf, s.nextHop, 3, false, s.type, false); }),
              s.text);
    // Checked after each stop: the helper must not have published, queued or shadowed the key
    // before it gave up. That is also why the rows can share key 3.
    expectUntouched(key(3));
  }
}

TEST_F(HelperTest, NoOpAgentAnswersAddedForANonRemoteTypeAndWritesNothing) {
  TestSupport::EnvGuard env;
  env.set("IXO_NOOP_AGENT", "1");
  Qor::TraceCapture traces("VornMacAddrSm");
  // Interface and next hop are valid here, so the entry type is the one thing that can be refused.
  // The answer is still added, and the trace is what tells this call from a real add.
  EXPECT_EQ(helper->addRemoteHost(key(1), "Vxlan1", 0x100, 3, false, EntryType::peerDynamic, true),
            TableAddStatus::added);
  expectUntouched(key(1));
  EXPECT_TRUE(traces.contains(" is not valid remote MAC"));
}

TEST_F(HelperTest, PendingRemoteMarkGoesWhenItsQueuedInsertIsReplaced) {
  struct Case {
    const char* name;
    std::function<void(VornMacAddrSmHelper&)> then;
    bool pending;
  };
  // The mark belongs to the queued insert of a data-plane learned host. A remove, a local add or a
  // configured remote host replaces that insert and takes the mark away. Learning the host again
  // on another next hop queues another such insert, so the key stays marked.
  const Case cases[] = {
      {"removed", [](VornMacAddrSmHelper& h) { h.removeHost(key(1), EntryType::remoteLearned); }, false},
      {"moved to a local port",
       [](VornMacAddrSmHelper& h) { h.addHost(key(1), "Ethernet1", 0, true, EntryType::learnedDynamic); }, false},
      {"configured remote",
       [](VornMacAddrSmHelper& h) {
         h.addRemoteHost(key(1), "Vxlan1", 0x200, 4, false, EntryType::remoteConfigured, true);
       },
       false},
      {"learned again elsewhere",
       [](VornMacAddrSmHelper& h) { h.addRemoteHost(key(1), "Vxlan1", 0x200, 4, true, EntryType::remoteLearned, true); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tables tables;
    auto h = tables.hardwareHelper();
    h->addRemoteHost(key(1), "Vxlan1", 0x100, 3, false, EntryType::remoteLearned, false);
    // The rows that expect no mark would pass without testing anything if the first add had not
    // set one.
    ASSERT_TRUE(tables.pending->macEntry(key(1)));
    c.then(*h);
    EXPECT_EQ(tables.pending->macEntry().contains(key(1)), c.pending);
  }
}

TEST_F(HelperTest, AddMacRefusesTheNullDestination) {
  // 0xFFFF with 3 is what LAG id 0x3FFF would give. addHost refuses such a LAG with notAdded, but
  // addMac takes a finished destination and stops on it, so its callers have to check first.
  EXPECT_EQ(TestSupport::stopText([&] { helper->addMac(mac(1), 10, DestinationId(0xFFFF, 3), EntryType::configuredStatic); }),
            "destId.destination() != Hardware::Vorn::DestinationId::null()");
  EXPECT_EQ(t.macHostTable->hostEntry(key(1)), nullptr);
}

TEST_F(HelperTest, SmallOperations) {
  // This call answers added but leaves macTableIn, macHostTable, the shadow and the pending table
  // as they were, so its answer does not mean that the host was programmed.
  EXPECT_EQ(helper->addLearntLocalAndRemoveRemoteHost(key(1), "Ethernet1", EntryType::learnedDynamic),
            TableAddStatus::added);
  expectUntouched(key(1));
  EXPECT_TRUE(helper->handleLinkStateAtInit());
  helper->configureAgingTime(300);
  EXPECT_EQ(t.macAging->agingTime(), 300);
  helper->enableLearning("Ethernet1", false);
  ASSERT_NE(t.macLearning->learnEnable("Ethernet1"), nullptr);
  EXPECT_FALSE(*t.macLearning->learnEnable("Ethernet1"));
  // Raised from the 262144 set by Tables after the helper was made, which shows that the limit is
  // read from the chip status when asked and not kept from construction.
  t.vornStatus->maxMacTableSizeIs(786432);
  EXPECT_EQ(helper->getMaxRemoteMacs(), 786432U);
}

TEST_F(HelperTest, FlushRequestsReplaceTheQueuedOnesTheyCover) {
  constexpr DestinationId kE(18, 2);
  // Cut to 14 bits this id would be 5, and a flush of Port-Channel4 would hit the hosts of
  // Port-Channel1. The row that uses it expects nothing queued.
  t.vornStatus->lagStatusIs("Port-Channel4", LagDestinationId{true, true, 0x10005, 4096});
  struct Case {
    const char* name;
    std::set<FlushTableEntry> before;
    std::function<void(VornMacAddrSmHelper&)> call;
    std::set<FlushTableEntry> after;
  };
  // In a request VLAN 0 stands for every VLAN and the null destination for every destination. For
  // example, flushing Port-Channel1 in VLAN 0 drops the queued requests for LAG 5 in VLANs 3 and
  // 4, keeps the one for the other destination in VLAN 4 and adds {0, LAG 5}. Covering works in
  // one direction: a narrow request is still queued beside a wider one that is already there.
  const Case cases[] = {
      {"one VLAN, every destination purges that VLAN",
       {{5, kPort17}, {6, kPort17}},
       [](VornMacAddrSmHelper& h) { h.flushVlan(5); },
       {{5, kNull}, {6, kPort17}}},
      {"one VLAN, one destination purges nothing",
       {{5, kNull}},
       [](VornMacAddrSmHelper& h) { h.flushVlanPort(5, "Ethernet1"); },
       {{5, kNull}, {5, kPort17}}},
      {"every VLAN, every destination purges everything",
       {{3, kLag5Dest}, {4, kNull}, {0, kE}},
       [](VornMacAddrSmHelper& h) { h.flushAll(); },
       {{0, kNull}}},
      {"every VLAN, one destination purges that destination",
       {{3, kLag5Dest}, {4, kLag5Dest}, {4, kE}},
       [](VornMacAddrSmHelper& h) { h.flushVlanLag(0, "Port-Channel1"); },
       {{4, kE}, {0, kLag5Dest}}},
      {"VLAN -1 is every VLAN",
       {{7, kPort17}},
       [](VornMacAddrSmHelper& h) { h.flushVlanDest(-1, kPort17); },
       {{0, kPort17}}},
      {"a request already queued stays one",
       {{5, kPort17}},
       [](VornMacAddrSmHelper& h) { h.flushVlanDest(5, kPort17); },
       {{5, kPort17}}},
      {"the tunnel interface flushes every FEC and purges nothing in one VLAN",
       {{5, kNull}},
       [](VornMacAddrSmHelper& h) { h.flushVlanPort(5, "Vxlan1"); },
       {{5, kNull}, {5, kAnyFec}}},
      {"a LAG flush on the tunnel interface too",
       {},
       [](VornMacAddrSmHelper& h) { h.flushVlanLag(9, "Vxlan1"); },
       {{9, kAnyFec}}},
      {"an unknown interface queues nothing",
       {{5, kNull}},
       [](VornMacAddrSmHelper& h) { h.flushVlanPort(5, "Ethernet9"); },
       {{5, kNull}}},
      {"a LAG id above the largest queues nothing",
       {},
       [](VornMacAddrSmHelper& h) { h.flushVlanLag(0, "Port-Channel4"); },
       {}},
      {"a LAG whose destination id is not valid queues nothing",
       {},
       [](VornMacAddrSmHelper& h) { h.flushVlanLag(5, "Port-Channel2"); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share the fixture's flush table, so requests left by the row before have to go
    // first.
    t.macFlushTable->flushEntryDelAll();
    for (const auto& e : c.before) t.macFlushTable->flushEntryIs(e, true);
    c.call(*helper);
    // Compares the whole table, so a request that should have been purged fails the row just as a
    // missing one does.
    EXPECT_EQ(queuedFlushes(), c.after);
  }
}

TEST_F(HelperTest, FlushRuleTableCoversEveryRequestShapeOnce) {
  // Indexed by the two flags of a rule, allVlans and anyDest, which gives four request shapes.
  int rows[2][2] = {};
  for (const auto& r : VornMacAddrSmHelper::kFlushRules) ++rows[r.allVlans][r.anyDest];
  for (const auto& shape : rows) {
    // A count of 0 would leave a shape without a rule, and 2 would make the outcome depend on
    // which rule is found first.
    for (int n : shape) EXPECT_EQ(n, 1);
  }
}

TEST_F(HelperTest, FlushByUnknownInterfaceIsTraced) {
  // The capture has to exist before the call whose trace it is to hold.
  Qor::TraceCapture traces("VornMacAddrSm");
  helper->flushVlanPort(5, "Ethernet9");
  EXPECT_TRUE(traces.contains("flushVlanDestIntf Invalid DestinationId for Ethernet9"));
}

TEST_F(HelperTest, RemoveLagFlushesItsRecordedDestinationOnly) {
  // The destinations are put in the mapping and not in the LAG status, because removeLag works
  // from the recorded one. Port-Channel9 has no status at all here and is still flushed.
  t.lagDestIdMapping->lagToDestIdIs("Port-Channel1", kLag5);
  t.lagDestIdMapping->lagToDestIdIs("Port-Channel7", LagDestinationId{false, true, 7, 4096});
  t.lagDestIdMapping->lagToDestIdIs("Port-Channel8", LagDestinationId{true, true, 0x3FFF, 4096});
  // With its second flag false the LAG is one port: the flush goes to port 23, and id 9 plays no
  // part.
  t.lagDestIdMapping->lagToDestIdIs("Port-Channel9", LagDestinationId{true, false, 9, 23});
  t.lagDestIdMapping->lagToDestIdIs("Port-Channel10", LagDestinationId{true, true, 0x10005, 4096});
  struct Case {
    const char* name;
    Ovix::IntfId lag;
    std::set<FlushTableEntry> after;
  };
  const Case cases[] = {
      {"recorded LAG", "Port-Channel1", {{0, kLag5Dest}}},
      {"LAG realised as one port", "Port-Channel9", {{0, DestinationId(23, 2)}}},
      {"LAG the mapping does not know", "Port-Channel4", {}},
      {"recorded destination not valid", "Port-Channel7", {}},
      {"recorded destination names no destination", "Port-Channel8", {}},
      {"recorded LAG id above the largest", "Port-Channel10", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.macFlushTable->flushEntryDelAll();
    // Made anew for each row, so a trace from an earlier row cannot be taken for one of this row.
    Qor::TraceCapture traces("VornMacAddrSm");
    helper->removeLag(c.lag);
    EXPECT_EQ(queuedFlushes(), c.after);
    // Ties the trace to the outcome in both directions: it must appear when nothing was queued and
    // must not appear when a flush was.
    EXPECT_EQ(traces.contains(" Unable to process lag removal, missing destId for " + c.lag.name()), c.after.empty());
  }
}
