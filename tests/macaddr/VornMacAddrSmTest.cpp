// The MAC address state machine of the Vorn chips: the host flush handshake (requests, reports,
// orphans, bad times), its flushes through the chip helper, the re-evaluation of the static
// entries of a changed interface on the simulated chips, and a verification asked of the
// common data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "macaddr/VornMacAddrSm.h"
#include "tests/macaddr/MacAddrTestWorld.h"

namespace {

using namespace MacAddrTest;
using Hardware::VornMact::FlushTableEntry;
using Hardware::VornMact::HostFlushKey;
using Hardware::VornMact::HostFlushReport;
using Hardware::VornMact::HostFlushRequest;
using Hardware::VornMact::VornMacAddrSm;

const HostFlushKey kKey{10, "Ethernet1"};

// The machine over the chip helper and MAC writer of a simulated switch, the bridging
// configuration and the two flush directories. The machine is made by start(), so that a
// test can store requests and reports first.
struct MachineWorld : SimWorld {
  ~MachineWorld() { sm = nullptr; }
  void start() {
    sm = VornMacAddrSm::VornMacAddrSmIs(acsd, nullptr, tables.macTableIn, nullptr, tables.bridgingStatus, nullptr,
                                        config, nullptr, nullptr, nullptr, nullptr, nullptr, helper, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, requests, reports);
  }
  void request(const HostFlushKey& k, Qor::Seconds time) { requests->flushRequestIs(HostFlushRequest{k, time}); }
  void configure(U8 last, const char* intf, U16 vlan) {
    config->fdbConfigIs(vlan)->configuredHostIs(Bridging::ConfiguredHost{mac(last), intf, EntryType::configuredStatic});
  }
  std::optional<Qor::Seconds> reportTime(const HostFlushKey& k) const {
    const HostFlushReport* r = reports->flushReport().find(k);
    return r ? std::optional<Qor::Seconds>(r->time) : std::nullopt;
  }
  std::size_t callCount(const std::string& prefix) const {
    return static_cast<std::size_t>(std::count_if(sm->calls().begin(), sm->calls().end(),
                                                  [&](const std::string& c) { return c.starts_with(prefix); }));
  }
  std::size_t flushCount() const { return callCount("processFlushReq("); }
  // The system port of a key's entry on every chip; none when a chip lacks it or they differ.
  std::optional<U32> chipPort(const MacVlanPair& k) const {
    std::optional<U32> port;
    for (const SchanAccel::FapId fap : sim.fapmask().fapIds()) {
      const auto e = sim.chip(fap.value()).entry(k.mac, static_cast<U16>(k.vlanId));
      if (!e || (port && *port != (e->payload() & 0xFFFF))) return std::nullopt;
      port = static_cast<U32>(e->payload() & 0xFFFF);
    }
    return port;
  }

  Qor::Ptr<Ixo::IxoCommonSmData> acsd = Qor::makePtr<Ixo::IxoCommonSmData>("acsd");
  Qor::Ptr<Bridging::Config> config = Qor::makePtr<Bridging::Config>();
  Qor::Ptr<Hardware::VornMact::HostFlushRequestDir> requests =
      Qor::makePtr<Hardware::VornMact::HostFlushRequestDir>("hostFlushRequest");
  Qor::Ptr<Hardware::VornMact::HostFlushReportDir> reports =
      Qor::makePtr<Hardware::VornMact::HostFlushReportDir>("hostFlushReport");
  Qor::Ptr<VornMacAddrSm> sm;
};

}  // namespace

TEST(VornMacAddrSm, RequestsOfOneKeyAreFlushedOnceEachAndReportedWithTheirTime) {
  constexpr Qor::Seconds kDelete = -1000.0;  // the step deletes the request
  constexpr Qor::Seconds kRenotify = -2000.0;  // the step notifies the stored request again
  const Qor::Seconds nan = std::numeric_limits<Qor::Seconds>::quiet_NaN();
  struct Step {
    const char* name;
    Qor::Seconds time;
    std::size_t flushes;  // processFlushReq calls the step makes
    std::optional<Qor::Seconds> report;
  };
  const Step steps[] = {
      {"first request", 5.0, 1, 5.0},
      {"the same again", kRenotify, 0, 5.0},
      {"a newer one", 7.0, 1, 7.0},
      {"an older one", 4.0, 0, 7.0},
      {"a time 0 while reported", 0.0, 0, 7.0},
      {"deletion", kDelete, 0, std::nullopt},
      {"time 0 without report", 0.0, 0, std::nullopt},
      {"negative time", -3.0, 0, std::nullopt},
      {"NaN time", nan, 0, std::nullopt},
      {"positive again", 3.0, 1, 3.0},
  };
  MachineWorld w;
  w.start();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const std::size_t before = w.flushCount();
    if (s.time == kDelete) {
      w.requests->flushRequestDel(kKey);
    } else if (s.time == kRenotify) {
      w.sm->handleHostFlushRequest(kKey);
    } else {
      w.request(kKey, s.time);
    }
    EXPECT_EQ(w.flushCount() - before, s.flushes);
    EXPECT_EQ(w.reportTime(kKey), s.report);
    EXPECT_EQ(w.reports->flushReport().size(), s.report ? 1U : 0U);
  }
}

TEST(VornMacAddrSm, StartServesStoredRequestsAfterInitializedAndDeletesOrphanReports) {
  MachineWorld w;
  const HostFlushKey fresh{10, "Ethernet1"};
  const HostFlushKey answered{20, "Ethernet1"};
  const HostFlushKey newer{0, "Port-Channel1"};
  const HostFlushKey orphan{30, "Ethernet2"};
  const HostFlushKey defaultValued{40, "Ethernet2"};
  w.request(fresh, 5.0);
  w.request(answered, 5.0);
  w.reports->flushReportIs(HostFlushReport{answered, 5.0});
  w.request(newer, 9.0);
  w.reports->flushReportIs(HostFlushReport{newer, 5.0});
  w.reports->flushReportIs(HostFlushReport{orphan, 2.0});
  // A stored value equal to the default request counts as no request.
  w.requests->flushRequestIs(defaultValued, HostFlushRequest{});
  w.reports->flushReportIs(HostFlushReport{defaultValued, 2.0});

  w.start();
  ASSERT_FALSE(w.sm->calls().empty());
  EXPECT_EQ(w.sm->calls().front(), "initializedIs(true)");
  EXPECT_TRUE(w.sm->initialized());
  EXPECT_EQ(w.flushCount(), 2U);
  EXPECT_EQ(w.callCount("processFlushReq(10, Ethernet1)"), 1U);
  EXPECT_EQ(w.callCount("processFlushReq(0, Port-Channel1)"), 1U);
  EXPECT_EQ(w.reportTime(fresh), 5.0);
  EXPECT_EQ(w.reportTime(answered), 5.0);
  EXPECT_EQ(w.reportTime(newer), 9.0);
  EXPECT_EQ(w.reportTime(orphan), std::nullopt);
  EXPECT_EQ(w.reportTime(defaultValued), std::nullopt);
  EXPECT_EQ(w.reports->flushReport().size(), 3U);
}

TEST(VornMacAddrSm, RequestStoredUnderAnotherKeyIsFlushedAndReportedUnderItsStoredKey) {
  MachineWorld w;
  w.start();
  w.requests->flushRequestIs(kKey, HostFlushRequest{HostFlushKey{99, "Ethernet2"}, 6.0});
  EXPECT_EQ(w.callCount("processFlushReq(10, Ethernet1)"), 1U);
  EXPECT_EQ(w.flushCount(), 1U);
  ASSERT_EQ(w.reports->flushReport().size(), 1U);
  EXPECT_EQ(*w.reports->flushReport().find(kKey), (HostFlushReport{kKey, 6.0}));
}

TEST(VornMacAddrSm, FlushReachesTheHelperBeforeTheReportIsWritten) {
  // What a request flushes, as the chip helper queues it for the flush chain.
  struct Case {
    const char* name;
    HostFlushKey key;
    FlushTableEntry queued;
  };
  const Case cases[] = {
      {"port in one VLAN", {10, "Ethernet1"}, {10, DestinationId(17, 2)}},
      {"LAG in every VLAN", {0, "Port-Channel1"}, {0, DestinationId(0xC005, 3)}},
      {"whole VLAN", {20, ""}, {20, DestinationId::null()}},
      {"everything", {0, ""}, {0, DestinationId::null()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineWorld w;
    w.start();
    // Whether the key's report already existed when its flush was queued.
    struct Watch : Qor::Reactor<Hardware::VornMact::MacFlushTable> {
      Watch(MachineWorld& world, const HostFlushKey& k)
          : Qor::Reactor<Hardware::VornMact::MacFlushTable>(nullptr, world.tables.macFlushTable), w(world), key(k) {}
      void onFlushEntry(const FlushTableEntry&) override { reportSeen = reportSeen || w.reportTime(key).has_value(); }
      MachineWorld& w;
      HostFlushKey key;
      bool reportSeen = false;
    } watch(w, c.key);
    w.request(c.key, 1.5);
    EXPECT_FALSE(watch.reportSeen);
    EXPECT_EQ(w.reportTime(c.key), 1.5);
    ASSERT_EQ(w.tables.macFlushTable->flushEntry().size(), 1U);
    EXPECT_TRUE(w.tables.macFlushTable->flushEntry(c.queued));
  }
}

TEST(VornMacAddrSm, InterfaceChangeReevaluatesExactlyItsStaticEntriesOnTheChips) {
  MachineWorld w;
  w.configure(1, "Ethernet1", 10);
  w.configure(2, "Ethernet1", 20);
  w.configure(3, "Ethernet2", 10);
  w.start();
  w.run();
  ASSERT_EQ(w.chipPort(key(1, 10)), 17U);
  ASSERT_EQ(w.chipPort(key(2, 20)), 17U);
  ASSERT_EQ(w.chipPort(key(3, 10)), 18U);
  EXPECT_FALSE(w.sm->manageStaticMulticast());

  // Ethernet1 comes back on another system port: only its entries move.
  w.tables.vornStatus->systemPhyPortIdIs("Ethernet1", 19);
  const std::size_t before = w.sm->calls().size();
  w.sm->handleIntf("Ethernet1");
  const std::vector<std::string> calls(w.sm->calls().begin() + static_cast<std::ptrdiff_t>(before), w.sm->calls().end());
  ASSERT_EQ(calls.size(), 3U);
  EXPECT_EQ(calls[0], "handleIntf(Ethernet1)");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "reevaluateEntry(" + Qor::toText(key(1, 10)) + ")"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "reevaluateEntry(" + Qor::toText(key(2, 20)) + ")"), 1);
  w.run();
  EXPECT_EQ(w.chipPort(key(1, 10)), 19U);
  EXPECT_EQ(w.chipPort(key(2, 20)), 19U);
  EXPECT_EQ(w.chipPort(key(3, 10)), 18U);

  // The empty interface re-evaluates nothing.
  w.sm->handleIntf(Ovix::IntfId());
  EXPECT_EQ(w.sm->calls().back(), "handleIntf()");
  EXPECT_EQ(w.callCount("reevaluateEntry("), 2U);
}

TEST(VornMacAddrSm, VerificationAskedOfTheCommonDataRunsTheHelpersAudit) {
  MachineWorld w;
  w.start();
  Bridging::LearnedHost host;
  host.address = mac(1);
  host.intf = "Ethernet1";
  w.tables.bridgingStatus->fdbStatusIs(10)->learnedHostIs(host);
  w.acsd->verifyData()->doRequestVerify();
  EXPECT_EQ(w.sm->calls().back(), "handleVerify()");
  EXPECT_EQ(w.acsd->verifyData()->verifyCount(), 1U);
  EXPECT_TRUE(w.tables.missingInShadowTable->hostKey(hostKey(1)));
}
