// The forwarding-abstraction layer's MAC address machine stand-in and its helper assertion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ixo/IxoBaseHelper.h"
#include "platform/ixo/MacAddrSm.h"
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

struct MacAddrSmWorld {
  // Default member initializers run before this body, so the tables and the helper exist when the
  // machine is made. Collaborators these tests do not use are null. Initialization is left to each
  // test, because some check what happens before it.
  MacAddrSmWorld() {
    sm = Qor::makePtr<Ixo::MacAddrSm>(nullptr, nullptr, macTableIn, nullptr, bridgingStatus, nullptr, config, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, helper, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
    sm->hasNotificationActiveIs(true);
  }
  // Writing the same fid and address again changes the existing host, which is how a test moves an
  // entry to another interface.
  void configure(U16 fid, U8 last, const char* intf, EntryType type = EntryType::configuredStatic) {
    config->fdbConfigIs(fid)->configuredHostIs(Bridging::ConfiguredHost{mac(last), intf, type});
  }
  Qor::Ptr<IxoTypes::MacTable> macTableIn = Qor::makePtr<IxoTypes::MacTable>("macTableIn");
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
