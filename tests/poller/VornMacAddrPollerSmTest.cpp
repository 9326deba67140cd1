// The poller on the manual clock, polling a simulated chip through the poll helper: updater
// choice, schedule, start, bridging-status writer take-over and the poll response.
#include "poller/VornMacAddrPollerSm.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/grove/GroveMount.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/RangeException.h"
#include "platform/qor/Trace.h"
#include "platform/sim/SimLearning.h"
#include "tests/poller/PollWorld.h"

namespace {

using namespace PollTest;
using Bridging::EntryType;

// The slot the world makes the updater; cases that need another choice name a slot of their own.
constexpr const char* kSlot = "Linecard1";

// The chip helper's flush requests, recorded in order.
class RecordingHelper : public VornMacAddrSmHelperBase {
 public:
  // All six collaborators are null, so a test can use this helper only through calls that do
  // without them, such as the override below.
  RecordingHelper() : VornMacAddrSmHelperBase("helper", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) {}
  // Appends without merging, so a flush that was handed over twice shows up as two elements;
  // CompletePollHandsEachFlushOnceAndAsksForTheOlpOff relies on this when it checks the size
  // beside the set.
  void flushVlanDest(S32 vlanId, const DestinationId& destId) override { flushes.push_back({vlanId, destId}); }
  std::vector<FlushTableEntry> flushes;
};

// Wires a poller to a simulated chip whose status already names kSlot as updater. Building the
// world does not create the poller: a test first sets the state that the poller must find, calls
// start(), and then drives it with advance(). Names used here but not declared, such as sim,
// lagMap and flushTable, come from the base.
struct PollerWorld : PollWorld {
  PollerWorld() : PollWorld(3) {
    auto& status = *sim.vornStatus();
    // The low byte of the slotInfo value carries the fapId: in ChoiceTable 0x101 yields fapId 1
    // and 0x105 names fapId 5.
    status.slotInfoIs(kSlot, 0x100 | kFap);
    status.slotFapTypeIs(kSlot, 3);
    status.systemPhyPortIdIs("Ethernet17", 17);
    status.macTableUpdaterIs(kSlot);
  }
  // Until this runs, poller is null and must not be dereferenced. The learned hosts in
  // bridgingStatus are moved during this call, so they have to be set up before it.
  void start() {
    poller = Qor::makePtr<VornMacAddrPollerSm>(
        nullptr, Qor::activityManager()->clock(), sim.ring().status, sim.attachedCoprocessor(), macTableIn, cliConfig,
        sim.vornStatus(), lagMap, nullptr, bridgingStatus, routerMacTable, nullptr, nullptr, ixoHelper, helper,
        flushTable, em, macFlushTable, nullptr, nullptr, nullptr, olpStatus, redundancy, ssoConfig, nullptr,
        pollerStatus, nullptr);
  }
  Qor::Seconds now() const { return Qor::activityManager()->clock()->now(); }
  // Timers that fall due are handled before the call returns, and one call can pass several
  // expiries: advance(20) with a period of 10 handles those at 10 and at 20.
  void advance(Qor::Seconds dt) { Qor::activityManager()->advance(dt); }
  // Looks the table up by its path on each call instead of asking the poller, so a test can
  // compare the entity manager's table with the one the poller holds.
  Qor::Ptr<Grove::Bridging::Status> groveTable() const {
    return em->getEntity<Grove::Bridging::Status>(QorGrove::tablePath("bridging/status"));
  }

  Qor::Ptr<IxoTypes::MacTable> macTableIn = Qor::makePtr<IxoTypes::MacTable>("macTableIn");
  Qor::Ptr<Hardware::Vorn::CliConfig> cliConfig = Qor::makePtr<Hardware::Vorn::CliConfig>("cli");
  Qor::Ptr<Bridging::Status> bridgingStatus = Qor::makePtr<Bridging::Status>();
  Qor::Ptr<Lodex::EntityManager> em = Qor::makePtr<Lodex::EntityManager>();
  Qor::Ptr<MacFlushTable> macFlushTable = MacFlushTable::MacFlushTableIs();
  Qor::Ptr<MactReqEnabledStatus> olpStatus = Qor::makePtr<MactReqEnabledStatus>();
  Qor::Ptr<Redundancy::RedundancyStatus> redundancy = Qor::makePtr<Redundancy::RedundancyStatus>();
  Qor::Ptr<Stage::AgentConfig> ssoConfig = Qor::makePtr<Stage::AgentConfig>("MactAgent");
  Qor::Ptr<RecordingHelper> ixoHelper = Qor::makePtr<RecordingHelper>();
  // Declared last so that it is released first; the tables above, which were passed to the poller,
  // are still held by the world at that moment.
  Qor::Ptr<VornMacAddrPollerSm> poller;
};

// One poller goes through all the cases in turn, so slots listed by earlier cases remain in the
// status. The slot names differ from case to case, which keeps these leftovers from affecting a
// later choice.
TEST(PollerUpdater, ChoiceTable) {
  struct Case {
    const char* name;
    std::string slot;
    U32 chipId;  // slotInfo of the slot; 0: not listed
    U32 fapType;
    bool enabled;
    // A default-constructed FapId means that no chip is chosen.
    SchanAccel::FapId fapId;
    const char* trace;
  };
  // Polling is enabled in just one case: a listed slot whose chip the status knows. Slice1 has the
  // same slotInfo value, 0x101, as Linecard2, yet its FAP type 1 leads to another updater and
  // leaves this poller disabled.
  const Case cases[] = {
      {"empty slot name", "", 0, 3, false, {}, "No updater chosen yet"},
      {"FAP type 1", "Slice1", 0x101, 1, false, {}, "VornSlice is the chosen macTableUpdater"},
      {"listed slot", "Linecard2", 0x101, 3, true, SchanAccel::FapId(1), "VornMact is the chosen macTableUpdater with fapId 1"},
      {"unlisted slot", "Linecard9", 0, 3, false, {}, "Updater slot Linecard9 is not in slotInfo; no updater chip"},
      {"chip the status does not list", "Linecard5", 0x105, 3, false, {},
       "Updater slot Linecard5 names fapId 5, which the chip status does not list"},
  };
  PollerWorld w;
  // Configured before the start so that the timer shows the effect of each choice: enabling arms
  // it, disabling parks it at kNever.
  w.cliConfig->hwMacTablePollingIntervalIs(10);
  w.start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The slot's data must be in place before macTableUpdaterIs names the slot, because the choice
    // is made within that call and its result is read straight after.
    if (c.chipId != 0) w.sim.vornStatus()->slotInfoIs(c.slot, c.chipId);
    if (!c.slot.empty()) w.sim.vornStatus()->slotFapTypeIs(c.slot, c.fapType);
    w.sim.vornStatus()->macTableUpdaterIs("Other");  // each case starts from a change
    // Opened after the change to "Other", so that the messages of that intermediate choice cannot
    // satisfy the check.
    Qor::TraceCapture trace("VornMacPollerHandle", 5);
    w.sim.vornStatus()->macTableUpdaterIs(c.slot);
    EXPECT_EQ(w.pollerStatus->enabled(), c.enabled);
    EXPECT_EQ(w.poller->pollerFapId(), c.fapId);
    EXPECT_TRUE(trace.contains(c.trace));
    EXPECT_EQ(w.poller->pollTimerTime(), c.enabled ? w.now() + 10 : Qor::kNever);
  }
  // The low byte 0xFF gives 255, above the null fapId of 128, so building the FapId throws and the
  // exception passes through macTableUpdaterIs to its caller.
  w.sim.vornStatus()->slotInfoIs("Linecard7", 0x1FF);
  EXPECT_THROW(
      {
        try {
          w.sim.vornStatus()->macTableUpdaterIs("Linecard7");
        } catch (const Qor::RangeException& e) {
          // The text is checked here and the exception thrown on, so that EXPECT_THROW can still
          // check its type.
          EXPECT_STREQ(e.what(), "FapId::value < FapId::min or > FapId::null not allowed");
          throw;
        }
      },
      Qor::RangeException);
}

// The clock starts at 0: a period of 10 arms the timer for 10, and the response, which arrives in
// the same advance, arms it for 20.
TEST(PollerSchedule, IntervalArmsThePollAndEachResponseTheNext) {
  PollerWorld w;
  w.put({mac(1), 10, 17, false, true});
  w.start();
  EXPECT_TRUE(w.pollerStatus->enabled());
  EXPECT_EQ(w.poller->pollTimerTime(), Qor::kNever) << "no polling until the interval is configured";
  w.cliConfig->hwMacTablePollingIntervalIs(10);
  EXPECT_EQ(w.poller->pollTimerTime(), 10.0);
  w.advance(10);
  EXPECT_EQ(w.poller->macPollCounter(), 1u);
  EXPECT_EQ(w.poller->lastPollTime(), 10.0);
  EXPECT_EQ(w.poller->pollTimerTime(), 20.0);
  ASSERT_NE(w.macTableIn->macEntry({mac(1), 10}), nullptr);
  w.advance(10);
  EXPECT_EQ(w.poller->macPollCounter(), 2u);
}

// Holding the completions keeps the first poll in flight from 10 to 15. The enqueue version counts
// the batches put on the ring, so it tells whether a second poll was requested in that time.
TEST(PollerSchedule, PeriodChangedDuringAPollNeverPutsTwoPollsOnTheCopy) {
  PollerWorld w;
  w.cliConfig->hwMacTablePollingIntervalIs(10);
  w.start();
  w.sim.coprocessor().holdCompletionsIs(true);
  w.advance(10);
  EXPECT_EQ(w.sim.ring().config->enqueueVersion(), 1u);
  w.cliConfig->hwMacTablePollingIntervalIs(5);
  EXPECT_EQ(w.poller->pollTimerTime(), 15.0) << "a new period arms the timer at once";
  w.advance(5);
  EXPECT_EQ(w.sim.ring().config->enqueueVersion(), 1u) << "the timer waits for the poll in flight";
  // The expiry at 15 finds the poll in flight and leaves the timer parked, so from here only the
  // response can arm it.
  EXPECT_EQ(w.poller->pollTimerTime(), Qor::kNever);
  w.sim.coprocessor().holdCompletionsIs(false);
  // Lets the chip finish the held batch while the clock stands still at 15; the next poll is
  // therefore due at 15 + 5 = 20.
  w.sim.run();
  EXPECT_EQ(w.poller->macPollCounter(), 1u);
  EXPECT_EQ(w.poller->pollTimerTime(), 20.0) << "the response arms the next poll";
  w.advance(5);
  EXPECT_EQ(w.sim.ring().config->enqueueVersion(), 2u);
}

TEST(PollerSchedule, DisabledPollingTracesAtEachExpiryAndEnablingPolls) {
  PollerWorld w;
  w.sim.vornStatus()->macTableUpdaterIs("");
  w.start();
  EXPECT_FALSE(w.pollerStatus->enabled());
  w.cliConfig->hwMacTablePollingIntervalIs(10);
  EXPECT_EQ(w.poller->pollTimerTime(), 10.0) << "a CLI interval arms the timer even while disabled";
  Qor::TraceCapture trace("VornMacPollerHandle", 2);
  // Expiries at 10 and 20 each trace and arm the timer again, without putting anything on the
  // ring.
  w.advance(20);
  EXPECT_EQ(trace.count(" Poller not yet enabled."), 2u);
  EXPECT_EQ(w.sim.ring().config->enqueueVersion(), 0u);
  w.sim.vornStatus()->macTableUpdaterIs(kSlot);
  EXPECT_EQ(w.poller->pollTimerTime(), 30.0);
  w.advance(10);
  EXPECT_EQ(w.poller->macPollCounter(), 1u);
  w.pollerStatus->enabledIs(false);
  // Disabling stops a running timer, unlike a CLI interval set while disabled, which starts one.
  EXPECT_EQ(w.poller->pollTimerTime(), Qor::kNever);
}

// NaN needs its own case because every ordered comparison with it is false, so a check for
// interval <= 0 alone would let it through.
TEST(PollerSchedule, IntervalThatIsNotAPositiveFiniteNumberMeansNoPolling) {
  for (Qor::Seconds interval : {0.0, -1.0, std::nan(""), Qor::kNever}) {
    SCOPED_TRACE(interval);
    PollerWorld w;
    w.start();
    // A valid period comes first, so that the bad value has to stop a timer that is already armed.
    w.cliConfig->hwMacTablePollingIntervalIs(3);
    w.cliConfig->hwMacTablePollingIntervalIs(interval);
    EXPECT_EQ(w.poller->hwTablePollPeriod(), Qor::kNever);
    EXPECT_EQ(w.poller->pollTimerTime(), Qor::kNever);
    // Switching off and on again shows that enabling does not bring back the earlier period of 3.
    w.pollerStatus->enabledIs(false);
    w.pollerStatus->enabledIs(true);
    EXPECT_EQ(w.poller->pollTimerTime(), Qor::kNever);
  }
}

TEST(PollerSchedule, EnabledFromOutsideWithoutAnUpdaterChipPollsNothing) {
  PollerWorld w;
  w.sim.vornStatus()->macTableUpdaterIs("");
  w.cliConfig->hwMacTablePollingIntervalIs(10);
  w.start();
  // As the parity recovery does, whatever the updater choice was.
  w.pollerStatus->enabledIs(true);
  Qor::TraceCapture trace("VornMacPollerHandle", 2);
  w.advance(10);
  EXPECT_EQ(w.sim.ring().config->enqueueVersion(), 0u);
  EXPECT_TRUE(trace.contains(" No chip to poll: fapId 128"));
  // The expiry still arms the next one, so polling can begin without another trigger once a chip
  // is chosen.
  EXPECT_EQ(w.poller->pollTimerTime(), 20.0);
}

TEST(PollerStart, LearnedHostsMoveIntoMacTableInAndFdbStatusesGo) {
  PollerWorld w;
  for (Bridging::Fid vlan : {10, 20}) {
    auto fdb = w.bridgingStatus->fdbStatusIs(vlan);
    // The last MAC byte follows the VLAN: VLAN 10 holds mac(10) and mac(11), VLAN 20 holds mac(20)
    // and mac(21), four entries in all.
    fdb->learnedHostIs({mac(U8(vlan)), "Ethernet17", EntryType::learnedDynamic});
    fdb->learnedHostIs({mac(U8(vlan + 1)), "Port-Channel5", EntryType::remoteLearned});
  }
  // A VLAN without hosts is still traced, with a count of 0, and its status is deleted like the
  // others.
  w.bridgingStatus->fdbStatusIs(30);
  Qor::TraceCapture trace("VornMacPollerHandle", 1);
  w.start();
  EXPECT_TRUE(w.bridgingStatus->fdbStatus().empty());
  EXPECT_EQ(w.macTableIn->macEntry().size(), 4u);
  const auto* e = w.macTableIn->macEntry({mac(21), 20});
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(*e, IxoTypes::MacAddressTableEntry({mac(21), 20}, "Port-Channel5", EntryType::remoteLearned));
  EXPECT_TRUE(trace.contains("Vlan 10: Added 2 macEntries from Lodex"));
  EXPECT_TRUE(trace.contains("Vlan 30: Added 0 macEntries from Lodex"));
  EXPECT_TRUE(trace.contains("Deleting FDB Status for VLAN 30"));
  EXPECT_TRUE(w.poller->initialized());
  EXPECT_EQ(w.poller->macTable()->name(), "macTable");
}

TEST(PollerStart, FirstPollTakesOverTheBridgingStatusWriterAndReportsTheStage) {
  PollerWorld w;
  w.cliConfig->hwMacTablePollingIntervalIs(10);
  w.start();
  // The start alone neither takes over the writer nor creates the stage event; both wait for the
  // first timer expiry.
  EXPECT_FALSE(w.poller->fdbStatusWritable());
  EXPECT_EQ(w.ssoConfig->event("InitMacTable"), nullptr);
  w.advance(10);
  ASSERT_TRUE(w.poller->fdbStatusWritable());
  const auto stage = w.ssoConfig->event("InitMacTable");
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->agent(), "MactAgent");
  EXPECT_TRUE(stage->complete("default"));
  ASSERT_NE(w.groveTable(), nullptr);
  EXPECT_EQ(w.groveTable()->writer().name, VornMacAddrPollerSm::kGroveWriterName);
  EXPECT_EQ(w.groveTable()->capacity(), w.sim.vornStatus()->maxMacTableSize());
  EXPECT_EQ(w.poller->groveBridgingStatus(), w.groveTable());
  // From now on the platform writer copies the bridging status into the shared table.
  w.bridgingStatus->fdbStatusIs(10)->learnedHostIs({mac(1), "Ethernet17", EntryType::learnedDynamic});
  // The shared table is keyed by VLAN and then MAC, the reverse of the pair used for macTableIn.
  ASSERT_NE(w.groveTable()->groveFdbStatus({10, mac(1)}), nullptr);
  // Deleting the whole VLAN status must also remove the copies of the hosts it held.
  w.bridgingStatus->fdbStatusDel(10);
  EXPECT_EQ(w.groveTable()->groveFdbStatus({10, mac(1)}), nullptr);
}

TEST(PollerStart, WriterOwnedByAnotherProcessIsRetriedEveryTenthOfASecond) {
  PollerWorld w;
  // Mounted before the start, so that the table already has a writer when the poller first tries,
  // at 10.
  QorGrove::Mount other(w.em, Grove::WriterId{"OtherAgent", 4242});
  other.doMount("bridging/status", Grove::Bridging::Status::kTypeName, QorGrove::MountDescription{});
  w.cliConfig->hwMacTablePollingIntervalIs(10);
  w.start();
  Qor::TraceCapture trace("VornMacPollerHandle", 1);
  w.advance(10);
  EXPECT_FALSE(w.poller->fdbStatusWritable());
  EXPECT_TRUE(trace.contains(" fdbStatus not yet writable, owner is : OtherAgent PID: 4242"));
  // Compared with a tolerance because 0.1 has no exact binary value.
  EXPECT_NEAR(w.poller->pollTimerTime(), 10.1, 1e-9);
  // The stage event exists after the failed attempt but stays incomplete until the take-over
  // succeeds.
  EXPECT_FALSE(w.ssoConfig->event("InitMacTable")->complete("default"));
  w.advance(0.1);
  EXPECT_EQ(trace.count(" fdbStatus not yet writable"), 2u);
  // No poll is requested while the shared table cannot be written: the attempts at 10 and 10.1
  // leave the ring untouched.
  EXPECT_EQ(w.sim.ring().config->enqueueVersion(), 0u);

  w.groveTable()->writerIs({});  // the other process is gone
  w.advance(0.1);
  EXPECT_TRUE(w.poller->fdbStatusWritable());
  EXPECT_EQ(w.poller->macPollCounter(), 1u) << "the poll follows the take-over in the same pass";
}

TEST(PollerResponse, CompletePollHandsEachFlushOnceAndAsksForTheOlpOff) {
  PollerWorld w;
  w.put({mac(1), 10, 0xC007, false, true});  // a LAG the mapping does not know
  w.put({mac(2), 10, 99, false, true});      // a port without interface
  // This request is in macFlushTable, not flushTable, and does not reach the helper: the two
  // flushes expected below come from the polled entries.
  w.macFlushTable->flushEntryIs({10, DestinationId(17, 2)}, true);
  w.cliConfig->hwMacTablePollingIntervalIs(10);
  w.start();
  w.advance(10);
  // Compared as a set because the order of the flushes is not part of the check; the size alone
  // would miss a wrong destination.
  std::set<FlushTableEntry> flushed(w.ixoHelper->flushes.begin(), w.ixoHelper->flushes.end());
  EXPECT_EQ(w.ixoHelper->flushes.size(), 2u);
  EXPECT_EQ(flushed, (std::set<FlushTableEntry>{{0, {0xC007, 3}}, {0, {99, 2}}}));
  EXPECT_TRUE(w.flushTable->flushEntry().empty());
  ASSERT_EQ(w.olpStatus->enabledState().size(), 1u);
  EXPECT_FALSE(w.olpStatus->enabledState().begin()->second);
}

// At the failed poll the foreign request for 0xC009 stays queued and nothing is flushed. The next
// complete poll hands over both that request and the one for 0xC007, which it finds itself.
TEST(PollerResponse, IncompletePollKeepsRequestsItDidNotMakeAndStillReArms) {
  PollerWorld w;
  w.put({mac(1), 10, 0xC007, false, true});
  w.cliConfig->hwMacTablePollingIntervalIs(10);
  w.start();
  // A LAG that lost its last member asks for its flush at the next complete poll.
  w.flushTable->flushEntryIs({0, DestinationId(0xC009, 3)}, true);
  w.sim.coprocessor().pollAnswerIs(kFap, Sim::SimPollAnswer{0, std::nullopt, std::nullopt, std::nullopt});
  Qor::TraceCapture trace("VornMacPollerHandle", 2);
  w.advance(10);
  EXPECT_TRUE(trace.contains(" polling not complete"));
  EXPECT_TRUE(w.ixoHelper->flushes.empty());
  // An incomplete poll counts as well, so the counter tells of responses and not of successful
  // polls.
  EXPECT_EQ(w.poller->macPollCounter(), 1u);
  EXPECT_EQ(w.poller->pollTimerTime(), 20.0);
  EXPECT_TRUE(w.flushTable->flushEntry({0, DestinationId(0xC009, 3)}));

  w.sim.coprocessor().pollAnswerIs(kFap, Sim::SimPollAnswer{});
  w.advance(10);
  std::set<FlushTableEntry> flushed(w.ixoHelper->flushes.begin(), w.ixoHelper->flushes.end());
  EXPECT_EQ(flushed, (std::set<FlushTableEntry>{{0, {0xC009, 3}}, {0, {0xC007, 3}}}));
  EXPECT_TRUE(w.flushTable->flushEntry().empty());
}

TEST(PollerEndToEnd, EntriesLearnedByTheChipAreInMacTableInAfterOnePoll) {
  PollerWorld w;
  w.sim.vornStatus()->systemPhyPortIdIs("Ethernet18", 18);
  w.cliConfig->hwMacTablePollingIntervalIs(10);
  w.start();
  ASSERT_TRUE(Sim::dataPlaneLearn(w.chip(), mac(1), 10, 17));
  ASSERT_TRUE(Sim::dataPlaneLearn(w.chip(), mac(2), 20, 18));
  // The same MAC and VLAN on another port replaces the chip's entry, so three learns leave two
  // entries and the poll reports the last port.
  ASSERT_TRUE(Sim::dataPlaneLearn(w.chip(), mac(2), 20, 17));  // moved
  w.advance(10);
  const auto& table = *w.macTableIn;
  EXPECT_EQ(table.macEntry().size(), 2u);
  ASSERT_NE(table.macEntry({mac(1), 10}), nullptr);
  ASSERT_NE(table.macEntry({mac(2), 20}), nullptr);
  EXPECT_EQ(table.macEntry({mac(2), 20})->intf(), Ovix::IntfId("Ethernet17"));
  EXPECT_EQ(table.macEntry({mac(2), 20})->entryType(), EntryType::learnedDynamic);
}

}  // namespace
