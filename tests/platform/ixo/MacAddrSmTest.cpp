// The forwarding-abstraction layer's MAC address machine stand-in and its helper assertion.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ixo/IxoBaseHelper.h"
#include "platform/ixo/MacAddrSm.h"
#include "platform/qor/ActivityManager.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/StopText.h"

namespace {

using Bridging::EntryType;
using IxoTypes::TableAddStatus;

// The addresses differ only in the last byte, so mac(3) shows up as 02:00:00:00:00:03 in the
// expected texts.
Ovix::EthAddr mac(U8 last) { return Ovix::EthAddr(0x02, 0, 0, 0, 0, last); }

// Records the helper calls; refuses hosts on "Ethernet9".
class RecordingHelper : public IxoHelper::IxoHelperMacAddrSm {
 public:
  RecordingHelper() : IxoHelper::IxoHelperMacAddrSm("recording") {}
  void hwInit() override { calls.push_back("hwInit"); }
  TableAddStatus addHost(const Bridging::MacVlanPair& key, Ovix::IntfId intf, U16, bool, EntryType type) override {
    // The text ends in the number of the entry type; the tests below expect 4 for configuredStatic
    // and 6 for peerStatic.
    calls.push_back("addHost " + std::to_string(key.vlanId) + " " + key.mac.text() + " " + intf.name() + " " +
                    std::to_string(Bridging::entryTypeValue(type)));
    // The call is logged before this decision, so a refused host still appears in the list.
    return intf == Ovix::IntfId("Ethernet9") ? TableAddStatus::notAdded : TableAddStatus::added;
  }
  TableAddStatus removeHost(const Bridging::MacVlanPair& key, EntryType type) override {
    calls.push_back("removeHost " + std::to_string(key.vlanId) + " " + key.mac.text() + " " +
                    std::to_string(Bridging::entryTypeValue(type)));
    // Removal answers with the add status type too, and does so with added for every key, so no
    // test here sees a refused removal.
    return TableAddStatus::added;
  }
  void flushVlanPort(S32 vlan, Ovix::IntfId intf) override { calls.push_back("flushVlanPort " + std::to_string(vlan) + " " + intf.name()); }
  void flushVlanLag(S32 vlan, Ovix::IntfId intf) override { calls.push_back("flushVlanLag " + std::to_string(vlan) + " " + intf.name()); }
  void flushVlan(U16 vlan) override { calls.push_back("flushVlan " + std::to_string(vlan)); }
  void flushAll() override { calls.push_back("flushAll"); }
  std::vector<std::string> calls;
};

// The stand-in with its answer to manageStaticMulticast chosen by the test.
class MulticastChoosingSm : public Ixo::MacAddrSm {
 public:
  template <class... A>
  explicit MulticastChoosingSm(bool manage, const A&... inputs) : Ixo::MacAddrSm(inputs...), manage_(manage) {}
  bool manageStaticMulticast() const override { return manage_; }

 private:
  bool manage_;
};

struct MacAddrSmWorld {
  explicit MacAddrSmWorld(bool manageStaticMulticast = true) {
    sm = Qor::makePtr<MulticastChoosingSm>(manageStaticMulticast, acsd, nullptr, macTableIn, routerMacTable,
                                           bridgingStatus, nullptr, config, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           helper, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr);
    sm->hasNotificationActiveIs(true);
  }
  void configure(U16 fid, U8 last, const char* intf, EntryType type = EntryType::configuredStatic) {
    config->fdbConfigIs(fid)->configuredHostIs(Bridging::ConfiguredHost{mac(last), intf, type});
  }
  Qor::ActivityManager loop;
  Qor::ActivityManagerScope loopScope{loop};
  Qor::Ptr<Ixo::IxoCommonSmData> acsd = Qor::makePtr<Ixo::IxoCommonSmData>("acsd");
  Qor::Ptr<IxoTypes::MacTable> macTableIn = Qor::makePtr<IxoTypes::MacTable>("macTableIn");
  Qor::Ptr<IxoTypes::MacTable> routerMacTable = Qor::makePtr<IxoTypes::MacTable>("routerMacTable");
  Qor::Ptr<Bridging::Status> bridgingStatus = Qor::makePtr<Bridging::Status>();
  Qor::Ptr<Bridging::Config> config = Qor::makePtr<Bridging::Config>();
  Qor::Ptr<RecordingHelper> helper = Qor::makePtr<RecordingHelper>();
  Qor::Ptr<Ixo::MacAddrSm> sm;
};

}  // namespace

TEST(MacAddrSm, ProgramsConfiguredStaticEntriesOnceInitialized) {
  MacAddrSmWorld w;
  w.configure(10, 1, "Ethernet1");
  EXPECT_TRUE(w.helper->calls.empty());
  // The host configured above has waited until now: this call runs hwInit first and then adds it.
  w.sm->initializedIs(true);
  // The helper refuses this interface, so addHost is logged but the machine must not count the
  // entry as programmed.
  w.configure(10, 2, "Ethernet9", EntryType::peerStatic);
  w.configure(20, 3, "Ethernet2");
  w.config->fdbConfig(10)->configuredHostDel(mac(1));
  w.config->fdbConfig(10)->configuredHostDel(mac(2));  // never programmed: no remove
  // Dropping the whole VLAN has to remove its host from the hardware without a separate removal of
  // that host.
  w.config->fdbConfigDel(20);
  EXPECT_EQ(w.helper->calls, (std::vector<std::string>{
                                 "hwInit", "addHost 10 02:00:00:00:00:01 Ethernet1 4",
                                 "addHost 10 02:00:00:00:00:02 Ethernet9 6", "addHost 20 02:00:00:00:00:03 Ethernet2 4",
                                 "removeHost 10 02:00:00:00:00:01 4", "removeHost 20 02:00:00:00:00:03 4"}));
  // The refused host was never entered, and both added hosts have been removed again.
  EXPECT_TRUE(w.sm->programmed().empty());
}

TEST(MacAddrSm, ReevaluateEntryDecidesOneKeyAgain) {
  MacAddrSmWorld w;
  w.sm->initializedIs(true);
  w.configure(10, 1, "Ethernet1");
  // Drops hwInit and the first addHost, so the next check sees only what reevaluation causes.
  w.helper->calls.clear();
  // The entry is unchanged and already programmed, yet addHost is sent again: reevaluation does
  // not skip such a key.
  w.sm->reevaluateEntry({mac(1), 10});
  w.sm->reevaluateEntry({mac(7), 10});  // neither configured nor programmed
  EXPECT_EQ(w.helper->calls, (std::vector<std::string>{"addHost 10 02:00:00:00:00:01 Ethernet1 4"}));
  // An entry that can no longer be added where it was leaves the hardware.
  w.configure(10, 1, "Ethernet9");
  // The helper refuses the move to Ethernet9, after which the machine takes out what it had
  // programmed on Ethernet1. The removal names only VLAN, address and type, not the interface.
  EXPECT_EQ(w.helper->calls.back(), "removeHost 10 02:00:00:00:00:01 4");
  // The machine's own log holds the calls made on it, even one that leads to no helper call; work
  // set off by configuration changes is not in it.
  EXPECT_EQ(w.sm->calls(), (std::vector<std::string>{"initializedIs(true)", "reevaluateEntry(MacVlanPair(02:00:00:00:00:01, 10))",
                                                     "reevaluateEntry(MacVlanPair(02:00:00:00:00:07, 10))"}));
}

TEST(MacAddrSm, MirrorsMacTableInOnlyAsTheBridgingStatusWriter) {
  MacAddrSmWorld w;
  w.macTableIn->macEntryIs(IxoTypes::MacAddressTableEntry({mac(1), 10}, "Ethernet1", EntryType::learnedDynamic));
  // Without the writer role the machine does not even create a status for the VLAN.
  EXPECT_EQ(w.bridgingStatus->fdbStatus(10), nullptr);
  // Taking the role copies the entry that is already in macTableIn; later changes then follow one
  // by one.
  w.sm->bridgingStatusWriterIs(true);
  ASSERT_NE(w.bridgingStatus->fdbStatus(10), nullptr);
  EXPECT_EQ(w.bridgingStatus->fdbStatus(10)->learnedHost(mac(1)).intf, Ovix::IntfId("Ethernet1"));
  w.macTableIn->macEntryIs(IxoTypes::MacAddressTableEntry({mac(2), 20}, "Vxlan1", EntryType::remoteLearned));
  EXPECT_EQ(w.bridgingStatus->fdbStatus(20)->learnedHost(mac(2)).entryType, EntryType::remoteLearned);
  w.macTableIn->macEntryDel({mac(1), 10});
  // The status of the VLAN outlives its last host, so it can still be dereferenced here and only
  // its host list is empty.
  EXPECT_TRUE(w.bridgingStatus->fdbStatus(10)->learnedHost().empty());
}

TEST(MacAddrSm, FlushRequestsGoToTheHelperByInterfaceKind) {
  MacAddrSmWorld w;
  w.sm->processFlushReq(10, "Ethernet1");
  // The name selects the port or the LAG form of the flush, and VLAN 0 is handed on unchanged.
  w.sm->processFlushReq(0, "Port-Channel2");
  w.sm->processFlushReq(30, "");
  w.sm->processFlushReq(0, "");
  w.sm->handleIntf("Ethernet1");
  // Five calls on the machine give four helper calls, since handleIntf shows up only in the
  // machine's own log. There is no hwInit either: flushes are passed on without initialization.
  EXPECT_EQ(w.helper->calls, (std::vector<std::string>{"flushVlanPort 10 Ethernet1", "flushVlanLag 0 Port-Channel2",
                                                       "flushVlan 30", "flushAll"}));
  EXPECT_EQ(w.sm->calls().back(), "handleIntf(Ethernet1)");
  EXPECT_EQ(w.sm->calls().front(), "processFlushReq(10, Ethernet1)");
}

TEST(MacAddrSm, EveryChangeOfAnInterfacesPresenceCallsHandleIntf) {
  MacAddrSmWorld w;
  w.acsd->intfPresentIs("Ethernet2", true);
  w.acsd->intfPresentIs("Ethernet2", true);  // no change
  w.acsd->intfPresentDel("Ethernet2");
  w.acsd->intfPresentDel("Ethernet3");  // absent already
  w.acsd->intfPresentIs("Port-Channel1", true);
  EXPECT_EQ(w.sm->calls(), (std::vector<std::string>{"handleIntf(Ethernet2)", "handleIntf(Ethernet2)",
                                                     "handleIntf(Port-Channel1)"}));
}

// Group addresses (multicast and broadcast) are programmed only by a machine that manages
// static multicast; a unicast entry is programmed either way.
TEST(MacAddrSm, StaticMulticastIsProgrammedOnlyWhenManaged) {
  const Ovix::EthAddr multicast(0x01, 0x00, 0x5e, 0, 0, 0x01);
  const Ovix::EthAddr broadcast(0xff, 0xff, 0xff, 0xff, 0xff, 0xff);
  for (const bool manage : {true, false}) {
    SCOPED_TRACE(manage ? "managed" : "not managed");
    MacAddrSmWorld w(manage);
    w.config->fdbConfigIs(10)->configuredHostIs(Bridging::ConfiguredHost{multicast, "Ethernet2"});
    w.sm->initializedIs(true);
    w.config->fdbConfigIs(10)->configuredHostIs(Bridging::ConfiguredHost{broadcast, "Ethernet3"});
    w.configure(10, 1, "Ethernet4");
    w.sm->reevaluateEntry({multicast, 10});
    w.config->fdbConfig(10)->configuredHostDel(broadcast);
    std::vector<std::string> expected{"hwInit"};
    if (manage) expected.push_back("addHost 10 01:00:5e:00:00:01 Ethernet2 4");
    if (manage) expected.push_back("addHost 10 ff:ff:ff:ff:ff:ff Ethernet3 4");
    expected.push_back("addHost 10 02:00:00:00:00:01 Ethernet4 4");
    if (manage) expected.push_back("addHost 10 01:00:5e:00:00:01 Ethernet2 4");
    if (manage) expected.push_back("removeHost 10 ff:ff:ff:ff:ff:ff 4");
    EXPECT_EQ(w.helper->calls, expected);
    EXPECT_EQ(w.sm->programmed().size(), manage ? 2U : 1U);
  }
}

// A key that leaves the router MAC table has its configured static entry decided at the next
// turn, unless the router MAC table holds the key again by then.
TEST(MacAddrSm, AKeyLeavingTheRouterMacTableIsDecidedAgainAtTheNextTurn) {
  const IxoTypes::MacAddressTableEntry routerMac({mac(1), 10}, "Cpu", EntryType::configuredStatic);
  const IxoTypes::MacAddressTableEntry otherRouterMac({mac(2), 10}, "Cpu", EntryType::configuredStatic);
  MacAddrSmWorld w;
  w.configure(10, 1, "Ethernet2");
  w.routerMacTable->macEntryIs(routerMac);
  w.routerMacTable->macEntryIs(otherRouterMac);
  w.sm->initializedIs(true);
  w.helper->calls.clear();
  struct Step {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> calls;  // after the next turn
  };
  const Step steps[] = {
      {"deleted", [&] { w.routerMacTable->macEntryDel(routerMac.key()); }, {"addHost 10 02:00:00:00:00:01 Ethernet2 4"}},
      {"written again", [&] { w.routerMacTable->macEntryIs(routerMac); }, {}},
      {"deleted and written again in one turn",
       [&] {
         w.routerMacTable->macEntryDel(routerMac.key());
         w.routerMacTable->macEntryIs(routerMac);
       },
       {}},
      {"a key without static entry deleted", [&] { w.routerMacTable->macEntryDel(otherRouterMac.key()); }, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    w.helper->calls.clear();
    s.change();
    EXPECT_TRUE(w.helper->calls.empty()) << "decided within the change";
    w.loop.runUntilIdle();
    EXPECT_EQ(w.helper->calls, s.calls);
  }
}

TEST(IxoBaseHelper, AssertStopsUnlessTheAgentIsANoOpAgent) {
  TestSupport::EnvGuard env;
  // A value inherited from the environment would let the first ixoAssert return instead of
  // stopping.
  env.unset("IXO_NOOP_AGENT");
  testing::internal::CaptureStderr();
  EXPECT_EQ(TestSupport::stopText([] { Ixo::IxoBaseHelper::ixoAssert("helper cannot go on"); }), "helper cannot go on");
  // The message goes to standard error with a newline as well as into the stop text, so the
  // capture has to begin before the call.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "helper cannot go on\n");
  env.set("IXO_NOOP_AGENT", "1");
  // The same call no longer stops, so the variable has to be read again on this call and not
  // remembered from the first.
  EXPECT_EQ(TestSupport::stopText([] { Ixo::IxoBaseHelper::ixoAssert("helper cannot go on"); }), "");
}
