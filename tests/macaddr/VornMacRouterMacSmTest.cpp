/*
 * Checks which MAC and VLAN pairs the router MAC machine writes to its table and with which
 * interface. A key needs a configured VLAN with "Cpu" as member, combined with the bridge MAC or
 * with a union entry for that VLAN or VLAN 0; the interface is "Router" when IPv4 or IPv6 routing
 * is on and "Cpu" otherwise. One test compares finished contents, one follows a long chain of
 * events, and one covers coprocessors that come and go. World supplies the inputs, and its start
 * must run before the machines react to anything.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VornMacRouterMacTestWorld.h"
#include "platform/qor/Trace.h"
#include "tests/shadow/RingLogCapture.h"

namespace {

using Hardware::Vorn::RouterMacEntry;
using RouterMacTest::line;
using RouterMacTest::mac;
using RouterMacTest::World;

constexpr U8 kBridge = 0xbb;

// With cpu false the VLAN is still configured, with "Ethernet1" as member, which sets it apart
// from a VLAN that does not exist.
struct VlanSpec {
  U16 vlan;
  bool cpu;
};
struct ContentCase {
  const char* name;
  // An empty list leaves the bridging configuration without VLANs, so neither the union nor the
  // bridge MAC can give a key.
  std::vector<VlanSpec> vlans;
  std::vector<RouterMacEntry> unionEntries;
  U8 bridge;  // 0: the bridge MAC address is not set
  bool routing4;
  bool routing6;
  std::vector<std::string> expected;
};

// Worked row: with VLANs 10 and 20 on "Cpu", union entry {20, M2}, the bridge MAC and IPv4
// routing, M2 gives one key in VLAN 20 and the bridge MAC one in each VLAN, all three with
// "Router". A VLAN 0 entry would spread over both VLANs. The expected lines must be in the sorted
// order of tableText.
const ContentCase kContentCases[] = {
    {"VLAN 0 entry in every Cpu VLAN, routing off",
     {{10, true}, {20, true}, {30, false}},
     {{0, mac(1)}},
     0,
     false,
     false,
     {line(1, 10, "Cpu"), line(1, 20, "Cpu")}},
    {"bridge MAC in every Cpu VLAN",
     {{10, true}, {30, false}},
     {},
     kBridge,
     false,
     false,
     {line(kBridge, 10, "Cpu")}},
    {"VLAN entry only in its VLAN, IPv4 routing",
     {{10, true}, {20, true}},
     {{20, mac(2)}},
     kBridge,
     true,
     false,
     {line(2, 20, "Router"), line(kBridge, 10, "Router"), line(kBridge, 20, "Router")}},
    {"IPv6 routing alone", {{10, true}}, {{0, mac(1)}}, 0, false, true, {line(1, 10, "Router")}},
    {"both routing flags", {{10, true}}, {{0, mac(1)}}, 0, true, true, {line(1, 10, "Router")}},
    {"entry for a VLAN not configured", {{10, true}}, {{50, mac(3)}}, 0, false, false, {}},
    {"VLAN 0 and VLAN V with one MAC give one key",
     {{10, true}},
     {{0, mac(1)}, {10, mac(1)}},
     0,
     false,
     false,
     {line(1, 10, "Cpu")}},
    {"no VLAN configured", {}, {{0, mac(1)}}, kBridge, false, false, {}},
    {"no Cpu member anywhere", {{10, false}, {20, false}}, {{0, mac(1)}, {10, mac(2)}}, kBridge, true, false, {}},
    {"VLAN outside 1 to 4094 skipped, the others handled",
     {{10, true}},
     {{10, mac(2)}, {4095, mac(4)}, {0xFFFF, mac(5)}},
     0,
     false,
     false,
     {line(2, 10, "Cpu")}},
};

// The same content results whether the world exists before the machine starts or is written
// after it, event by event.
TEST(VornMacRouterMacSm, TableContentOverVlansMembershipUnionBridgeMacAndRouting) {
  for (const bool before : {true, false}) {
    for (const ContentCase& c : kContentCases) {
      SCOPED_TRACE(std::string(c.name) + (before ? ", world before start" : ", world after start"));
      World w;
      // Run after start, each write in here is an event of its own, so the machine passes through
      // half-built states, such as a VLAN without members, and must still end at the same content.
      auto build = [&] {
        w.routing->routingIs(c.routing4);
        w.routing6->routingIs(c.routing6);
        if (c.bridge != 0) w.config->bridgeMacAddrIs(mac(c.bridge));
        for (const VlanSpec& v : c.vlans) w.vlanIs(v.vlan, v.cpu);
        for (const RouterMacEntry& e : c.unionEntries) w.urmd->routerMacIs(e, true);
      };
      if (before) build();
      // Union entries for VLANs 4095 and 0xFFFF must be skipped without an exception reaching the
      // caller, here as well as when they are written later.
      ASSERT_NO_THROW(w.start());
      if (!before) {
        ASSERT_NO_THROW(build());
      }
      EXPECT_EQ(w.tableText(), c.expected);
    }
  }
}

// One event after another over VLANs 10 and 20 with "Cpu", VLAN 30 without, the bridge MAC
// address and union entries {0, M1} and {10, M1}.
TEST(VornMacRouterMacSm, TableFollowsEveryEvent) {
  World w;
  w.config->bridgeMacAddrIs(mac(kBridge));
  w.vlanIs(10, true);
  w.vlanIs(20, true);
  w.vlanIs(30, false);
  w.urmd->routerMacIs({0, mac(1)}, true);
  w.urmd->routerMacIs({10, mac(1)}, true);
  w.start();
  // Keeps the replaced configuration of VLAN 20 alive, so that a later step can change it and show
  // that the machine no longer follows it.
  Qor::Ptr<Bridging::VlanConfig> oldVlan20;
  // M1 in VLAN 10 has two union entries behind it but is one key, and VLAN 30 gives none as it
  // lacks "Cpu".
  const std::vector<std::string> base = {line(1, 10, "Cpu"), line(1, 20, "Cpu"), line(kBridge, 10, "Cpu"),
                                         line(kBridge, 20, "Cpu")};
  struct Step {
    const char* name;
    std::function<void()> event;
    std::vector<std::string> expected;
    const char* trace;  // a line the step traces, or null
  };
  // Each step starts from the state the last one left. The delicate ones concern keys with two
  // reasons to exist: when {0, M1} goes, M1 leaves VLAN 20 but stays in VLAN 10 for {10, M1}. When
  // the bridge MAC becomes M3, VLAN 20 gains a key and VLAN 50 keeps its own; when it moves on,
  // VLAN 20 loses M3 while {50, M3} holds the other.
  const Step steps[] = {
      {"at start", [] {}, base, nullptr},
      {"IPv6 routing on",
       [&] { w.routing6->routingIs(true); },
       {line(1, 10, "Router"), line(1, 20, "Router"), line(kBridge, 10, "Router"), line(kBridge, 20, "Router")},
       "VornMacRouterMacSm::handleRouting routing is enabled"},
      {"IPv4 routing on too",
       [&] { w.routing->routingIs(true); },
       {line(1, 10, "Router"), line(1, 20, "Router"), line(kBridge, 10, "Router"), line(kBridge, 20, "Router")},
       "VornMacRouterMacSm::handleRouting reprogram bridge MAC 00:1c:73:00:00:bb in vlan 20"},
      {"both off",
       [&] {
         // Both flags have to go off, since either one alone keeps the entries on "Router".
         w.routing->routingIs(false);
         w.routing6->routingIs(false);
       },
       base, "VornMacRouterMacSm::handleRouting routing is disabled"},
      {"Cpu joins 30",
       [&] { w.vlan(30)->intfIs("Cpu"); },
       {line(1, 10, "Cpu"), line(1, 20, "Cpu"), line(1, 30, "Cpu"), line(kBridge, 10, "Cpu"), line(kBridge, 20, "Cpu"),
        line(kBridge, 30, "Cpu")},
       "CPU port in vlan"},
      {"Cpu leaves 30", [&] { w.vlan(30)->intfDel("Cpu"); }, base, "CPU port not in vlan"},
      {"another member joins 10", [&] { w.vlan(10)->intfIs("Ethernet2"); }, base, "Not CPU port. Ignore."},
      {"{0, M1} withdrawn: VLAN 10 writes M1 back for {10, M1}",
       [&] { w.urmd->routerMacDel({0, mac(1)}); },
       {line(1, 10, "Cpu"), line(kBridge, 10, "Cpu"), line(kBridge, 20, "Cpu")}, nullptr},
      {"a VLAN 0 entry of the bridge MAC comes and goes: the bridge MAC stays",
       [&] {
         // The union entry's keys are ones the bridge MAC already has, so removing the entry must
         // not take them along.
         w.urmd->routerMacIs({0, mac(kBridge)}, true);
         w.urmd->routerMacDel({0, mac(kBridge)});
       },
       {line(1, 10, "Cpu"), line(kBridge, 10, "Cpu"), line(kBridge, 20, "Cpu")}, nullptr},
      {"entry for VLAN 50, not configured",
       [&] { w.urmd->routerMacIs({50, mac(3)}, true); },
       {line(1, 10, "Cpu"), line(kBridge, 10, "Cpu"), line(kBridge, 20, "Cpu")}, nullptr},
      {"VLAN 50 configured with Cpu",
       [&] { w.vlanIs(50, true); },
       {line(1, 10, "Cpu"), line(3, 50, "Cpu"), line(kBridge, 10, "Cpu"), line(kBridge, 20, "Cpu"),
        line(kBridge, 50, "Cpu")},
       "Creating VlanConfigSm for vlan 50"},
      {"VLAN 10 removed",
       [&] { w.config->vlanConfigDel(Bridging::VlanId(10)); },
       {line(3, 50, "Cpu"), line(kBridge, 20, "Cpu"), line(kBridge, 50, "Cpu")}, "Deleting VlanConfigSm for vlan 10"},
      {"bridge MAC changes: its entries move",
       [&] { w.config->bridgeMacAddrIs(mac(0xb2)); },
       {line(3, 50, "Cpu"), line(0xb2, 20, "Cpu"), line(0xb2, 50, "Cpu")}, nullptr},
      {"bridge MAC becomes a union entry's MAC",
       [&] { w.config->bridgeMacAddrIs(mac(3)); },
       {line(3, 20, "Cpu"), line(3, 50, "Cpu")}, nullptr},
      {"and moves on: the union entry keeps its key",
       [&] { w.config->bridgeMacAddrIs(mac(kBridge)); },
       {line(3, 50, "Cpu"), line(kBridge, 20, "Cpu"), line(kBridge, 50, "Cpu")}, nullptr},
      {"an empty interface id joins 20",
       [&] { w.vlan(20)->intfIs(""); },
       {line(3, 50, "Cpu"), line(kBridge, 20, "Cpu"), line(kBridge, 50, "Cpu")},
       "VlanConfigSm::handleVlanPortConfig empty interface id in vlan 20 skipped"},
      {"VLAN 20's configuration replaced by one without Cpu",
       [&] {
         // The id stays the same but the object is new and has no members, so the machine must
         // move over to it and drop the bridge MAC's key in VLAN 20.
         oldVlan20 = w.vlan(20);
         w.config->newVlanConfig(Bridging::VlanId(20));
       },
       {line(3, 50, "Cpu"), line(kBridge, 50, "Cpu")}, "Replacing VlanConfigSm for vlan 20"},
      {"Cpu joins the new configuration",
       [&] { w.vlan(20)->intfIs("Cpu"); },
       {line(3, 50, "Cpu"), line(kBridge, 20, "Cpu"), line(kBridge, 50, "Cpu")}, nullptr},
      {"Cpu leaves the old one: not watched",
       [&] { oldVlan20->intfDel("Cpu"); },
       {line(3, 50, "Cpu"), line(kBridge, 20, "Cpu"), line(kBridge, 50, "Cpu")}, nullptr},
      {"union entry for VLAN 4095",
       [&] { w.urmd->routerMacIs({4095, mac(4)}, true); },
       {line(3, 50, "Cpu"), line(kBridge, 20, "Cpu"), line(kBridge, 50, "Cpu")},
       "VornMacRouterMacSm::handleRouterMac RouterMacEntry(4095, 00:1c:73:00:00:04) skipped: VlanId::value < 1 or > "
       "4094 not allowed"},
      {"bridge MAC cleared: not programmed", [&] { w.config->bridgeMacAddrIs(Ovix::EthAddr()); }, {line(3, 50, "Cpu")},
       nullptr},
      {"Cpu joins 30 without a bridge MAC", [&] { w.vlan(30)->intfIs("Cpu"); }, {line(3, 50, "Cpu")}, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Opened anew for each step, so that a line traced earlier cannot satisfy a later one.
    Qor::TraceCapture capture("VornMacAddrSm");
    ASSERT_NO_THROW(s.event());
    EXPECT_EQ(w.tableText(), s.expected);
    if (s.trace != nullptr) {
      EXPECT_TRUE(capture.contains(s.trace)) << s.trace;
    }
  }
  // VLANs 20, 30 and 50 are left, as 10 was removed. A VLAN keeps its machine even when it gives
  // no key, as 20 and 30 do at the end.
  EXPECT_EQ(w.sm->vlanConfigSm().size(), 3u);
  EXPECT_EQ(w.sm->vlanConfigSm(Bridging::VlanId(20))->vlanConfig(), w.vlan(20));
}

TEST(VornMacRouterMacSm, AttachedValidCoprocessorReprogramsEveryKeyAndADetachedOneNothing) {
  RingLogCapture ringLog;
  World w;
  w.config->bridgeMacAddrIs(mac(kBridge));
  w.vlanIs(10, true);
  w.urmd->routerMacIs({0, mac(1)}, true);
  w.start();
  // Drops the calls made at start, so that those checked next come from the coprocessor alone.
  w.helper->calls.clear();
  w.attached->coprocessorIs("Fap0", SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(0)), 1));
  std::vector<std::string> calls = w.helper->calls;
  // The order of the calls is not part of the check, only that each of the two keys is inserted
  // once.
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"addMac 00:1c:73:00:00:01@10 28668/5 type 4",
                                             "addMac 00:1c:73:00:00:bb@10 28668/5 type 4"}));
  w.helper->calls.clear();
  Qor::TraceCapture capture("VornMacAddrSm");
  w.attached->coprocessorDel("Fap0");
  // The keys stay in the table, but with no coprocessor behind the name nothing is programmed; the
  // handler just leaves its lines in the trace and the ring log.
  EXPECT_TRUE(w.helper->calls.empty());
  EXPECT_TRUE(capture.contains("VornMacRouterMacSm::handleAttachedCoprocessor Fap0 detached"));
  EXPECT_TRUE(capture.contains("VornMacRouterMacSm::handleAttachedCoprocessor Fap0 coprocessor not valid"));
  EXPECT_TRUE(ringLog.contains("VornMacRouterMacSm::handleAttachedCoprocessor coprocessor not valid Fap0"));
}

}  // namespace
