// Configured static entries through the whole agent on the simulated switch: a port that
// comes or goes, static multicast and broadcast addresses, and a router MAC that shares its
// key with a static entry. Each case reads what reached both chips, the shadow and macTableIn.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/qor/ActivityManager.h"
#include "platform/state/HardwareVorn.h"
#include "tests/agent/AgentSwitchWorld.h"

namespace {

using AgentTest::AgentSwitchWorld;
using Bridging::EntryType;
using Hardware::VornMact::AgentSm;
using Hardware::Vorn::DestIdType;

const Ovix::EthAddr kStatic(0, 0, 0, 0, 0, 0x51);
const Ovix::EthAddr kOtherMac(0, 0x1c, 0x73, 0, 0, 0x98);
// A port the simulated switch does not number: its system port comes and goes in the test.
const char* const kLatePort = "Ethernet20";
constexpr U16 kLatePortId = 40;

// Where a key is programmed: the destination both chips and the shadow agree on (none when
// a chip or the shadow lacks the key, or they differ), and the interface of macTableIn.
struct Placement {
  std::optional<Hardware::Vorn::DestinationId> destination;
  std::optional<Ovix::IntfId> intf;
  friend bool operator==(const Placement&, const Placement&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Placement& p) {
    os << "{";
    if (p.destination) {
      os << *p.destination;
    } else {
      os << "nowhere";
    }
    return os << ", macTableIn " << (p.intf ? p.intf->name() : std::string("none")) << "}";
  }
};

Hardware::Vorn::DestinationId chipDestination(const Sim::SimMacEntry& e) {
  if (e.fec()) return {static_cast<U32>(e.payload() & 0x1FFFF), static_cast<U8>(DestIdType::fec)};
  if (e.sysport()) return {static_cast<U32>(e.payload() & 0xFFFF), static_cast<U8>(DestIdType::sysPort)};
  return {static_cast<U32>(e.payload() & 0xFFFF), static_cast<U8>(DestIdType::drop)};
}

Placement placement(const AgentSwitchWorld& w, const Ovix::EthAddr& mac, U16 vlan) {
  const AgentSm& sm = w.sm();
  Placement p;
  if (const auto* e = sm.macTableIn()->macEntry(Bridging::MacVlanPair{mac, vlan})) p.intf = e->intf();
  const U32 idx = sm.macShadowTable()->hasEntry(Bridging::HostKey{vlan, mac});
  if (idx == 0) return p;
  const Hardware::Vorn::DestinationId shadowed = sm.macShadowTable()->arrayEntry(idx).destination;
  for (U8 fap : {1, 2}) {
    const auto e = w.sim.chip(fap).entry(mac, vlan);
    if (!e || !(chipDestination(*e) == shadowed)) return p;
  }
  p.destination = shadowed;
  return p;
}

Hardware::Vorn::DestinationId portDestination(U16 port) { return {port, static_cast<U8>(DestIdType::sysPort)}; }

void pollEverySecond(AgentSwitchWorld& w) {
  w.em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")->hwMacTablePollingIntervalIs(1.0);
}

}  // namespace

// A static entry on a port without a system port waits for it: the port's arrival programs it
// on both chips at once, and its departure takes it out of the chips, the shadow and macTableIn.
TEST(StaticEntryEndToEnd, StaticEntriesFollowTheirPortComingAndGoing) {
  const Ovix::EthAddr onOtherPort(0, 0, 0, 0, 0, 0x52);
  AgentSwitchWorld w;
  w.staticMacIs(10, kStatic, kLatePort);
  w.staticMacIs(20, kStatic, kLatePort);
  w.staticMacIs(10, onOtherPort, "Ethernet3");
  w.start();
  pollEverySecond(w);
  w.advance(2.0);
  const Placement other{portDestination(w.chipStatus->systemPhyPortId(Ovix::IntfId("Ethernet3"))),
                        Ovix::IntfId("Ethernet3")};
  const Placement onLatePort{portDestination(kLatePortId), Ovix::IntfId(kLatePort)};
  struct Step {
    const char* name;
    std::function<void()> change;
    Placement late;   // of both entries on the late port
    Placement other;  // of the entry on Ethernet3
  };
  const Step steps[] = {
      {"no port yet", [] {}, Placement{}, other},
      {"the port appears", [&] { w.chipStatus->systemPhyPortIdIs(Ovix::IntfId(kLatePort), kLatePortId); }, onLatePort,
       other},
      {"the port goes", [&] { w.chipStatus->systemPhyPortIdDel(Ovix::IntfId(kLatePort)); }, Placement{}, other},
      {"the port comes back", [&] { w.chipStatus->systemPhyPortIdIs(Ovix::IntfId(kLatePort), kLatePortId); },
       onLatePort, other},
      {"a port of the start goes", [&] { w.chipStatus->systemPhyPortIdDel(Ovix::IntfId("Ethernet3")); }, onLatePort,
       Placement{}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    w.advance(3.0);
    EXPECT_EQ(placement(w, kStatic, 10), s.late);
    EXPECT_EQ(placement(w, kStatic, 20), s.late);
    EXPECT_EQ(placement(w, onOtherPort, 10), s.other);
    for (U8 fap : {1, 2}) {
      EXPECT_EQ(w.chipHolds(fap, kStatic, 10), s.late.destination.has_value()) << unsigned{fap};
      EXPECT_EQ(w.chipHolds(fap, onOtherPort, 10), s.other.destination.has_value()) << unsigned{fap};
    }
  }
}

// Static multicast and broadcast addresses are not this agent's to program: they reach no
// chip, no shadow entry and no macTableIn entry, before or after polls, while a unicast
// static entry beside them is programmed.
TEST(StaticEntryEndToEnd, StaticMulticastAndBroadcastAddressesAreLeftAlone) {
  const Ovix::EthAddr multicast(0x01, 0x00, 0x5e, 0, 0, 0x01);
  const Ovix::EthAddr broadcast(0xff, 0xff, 0xff, 0xff, 0xff, 0xff);
  AgentSwitchWorld w;
  w.staticMacIs(10, multicast, "Ethernet2");
  w.staticMacIs(10, broadcast, "Ethernet3");
  w.staticMacIs(10, kStatic, "Ethernet4");
  w.start();
  pollEverySecond(w);
  w.advance(3.0);
  // Configured after the start too.
  w.staticMacIs(20, multicast, "Ethernet5");
  w.advance(3.0);
  for (const auto& [mac, vlan] : {std::pair{multicast, U16{10}}, {broadcast, U16{10}}, {multicast, U16{20}}}) {
    SCOPED_TRACE(testing::Message() << mac << " " << vlan);
    EXPECT_EQ(placement(w, mac, vlan), Placement{});
    for (U8 fap : {1, 2}) EXPECT_FALSE(w.chipHolds(fap, mac, vlan)) << unsigned{fap};
    EXPECT_EQ(w.sm().macShadowTable()->hasEntry(Bridging::HostKey{vlan, mac}), 0u);
  }
  EXPECT_EQ(placement(w, kStatic, 10),
            (Placement{portDestination(w.chipStatus->systemPhyPortId(Ovix::IntfId("Ethernet4"))),
                       Ovix::IntfId("Ethernet4")}));
}

// A router MAC on the key of a configured static entry holds the key while it lasts; when its
// entry leaves the router MAC table, however it leaves, the static entry is programmed again on
// both chips, in the shadow and in macTableIn, and polls keep it there. A router MAC rewritten
// in the same turn keeps the key.
TEST(StaticEntryEndToEnd, AStaticEntryComesBackWhenTheRouterMacOnItsKeyGoes) {
  struct Case {
    const char* name;
    std::function<void(AgentSwitchWorld&)> routerMac;
    std::function<void(AgentSwitchWorld&)> change;
    bool staticBack;  // else the key stays the router MAC's
  };
  const auto producer = [](AgentSwitchWorld& w) {
    return w.routerMacDir->entity<Hardware::Vorn::RouterMacDir>("p1");
  };
  // VLAN 10 with Cpu a member (and another router MAC in it), and kStatic a router MAC of
  // every VLAN.
  const auto routerMacOfEveryVlan = [&](AgentSwitchWorld& w) {
    w.routerMacIs(10, kOtherMac);
    producer(w)->routerMacIs(Hardware::Vorn::RouterMacEntry{0, kStatic}, true);
  };
  const Case cases[] = {
      {"the router MAC withdrawn", [](AgentSwitchWorld& w) { w.routerMacIs(10, kStatic); },
       [&](AgentSwitchWorld& w) { producer(w)->routerMacDel(Hardware::Vorn::RouterMacEntry{10, kStatic}); }, true},
      {"the router MAC of every VLAN withdrawn", routerMacOfEveryVlan,
       [&](AgentSwitchWorld& w) { producer(w)->routerMacDel(Hardware::Vorn::RouterMacEntry{0, kStatic}); }, true},
      {"the bridge MAC changes away",
       [](AgentSwitchWorld& w) {
         w.routerMacIs(10, kOtherMac);
         w.config->bridgeMacAddrIs(kStatic);
       },
       [](AgentSwitchWorld& w) { w.config->bridgeMacAddrIs(kOtherMac); }, true},
      {"Cpu leaves the VLAN", [](AgentSwitchWorld& w) { w.routerMacIs(10, kStatic); },
       [](AgentSwitchWorld& w) { w.config->vlanConfig(Bridging::VlanId(10))->intfDel("Cpu"); }, true},
      {"withdrawn while the bridge MAC still places it",
       [&](AgentSwitchWorld& w) {
         routerMacOfEveryVlan(w);
         w.config->bridgeMacAddrIs(kStatic);
       },
       [&](AgentSwitchWorld& w) { producer(w)->routerMacDel(Hardware::Vorn::RouterMacEntry{0, kStatic}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgentSwitchWorld w;
    w.staticMacIs(10, kStatic, "Ethernet2");
    c.routerMac(w);
    AgentSm& sm = w.start();
    pollEverySecond(w);
    w.advance(3.0);
    ASSERT_TRUE(sm.routerMacTable()->macEntry(Bridging::MacVlanPair{kStatic, 10}));
    const Hardware::Vorn::DestinationId receiveFec = sm.macShadowTable()->arrayEntry(
        sm.macShadowTable()->hasEntry(Bridging::HostKey{10, kStatic})).destination;
    ASSERT_EQ(receiveFec.idType(), static_cast<U8>(DestIdType::fec));
    ASSERT_TRUE(placement(w, kStatic, 10).destination);
    c.change(w);
    w.advance(3.0);
    EXPECT_EQ(sm.routerMacTable()->macEntry(Bridging::MacVlanPair{kStatic, 10}) == nullptr, c.staticBack);
    if (c.staticBack) {
      EXPECT_EQ(placement(w, kStatic, 10),
                (Placement{portDestination(w.chipStatus->systemPhyPortId(Ovix::IntfId("Ethernet2"))),
                           Ovix::IntfId("Ethernet2")}));
    } else {
      EXPECT_EQ(placement(w, kStatic, 10).destination, receiveFec);
    }
  }
}
