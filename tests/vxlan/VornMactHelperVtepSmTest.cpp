/*
 * Checks the VTEP helper object and the state machine that answers its requests. A request raises
 * a Config counter, and the machine acknowledges it by bringing the matching Status counter up to
 * the same value. Hardware init and clean-up are acknowledged at once. Learning requests first
 * change the learning configuration and are acknowledged when the ACL and L3 statuses both agree
 * with it. The tests raise requests and switch the two statuses by hand, and read the counters
 * straight after each event.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/qor/Trace.h"
#include "vxlan/VornMactHelperVtepSm.h"

namespace Hardware::VornMact {
namespace {

using LearningStatus = DataPlaneRemoteMacLearningStatus;

// Holds the helper and the three learning objects but no machine, so a test can set counters and
// statuses before sm() creates one. Notification is switched on for all four, because a request or
// a status change must reach the machine as an event.
struct VtepWorld {
  Qor::Ptr<VornMactIxoHelperVtep> helper = Qor::makePtr<VornMactIxoHelperVtep>("ixoVtepHelper");
  Qor::Ptr<DataPlaneRemoteMacLearningConfig> config = Qor::makePtr<DataPlaneRemoteMacLearningConfig>("config");
  Qor::Ptr<LearningStatus> acl = Qor::makePtr<LearningStatus>("acl");
  Qor::Ptr<LearningStatus> l3 = Qor::makePtr<LearningStatus>("l3");

  VtepWorld() {
    helper->hasNotificationActiveIs(true);
    config->hasNotificationActiveIs(true);
    acl->hasNotificationActiveIs(true);
    l3->hasNotificationActiveIs(true);
  }
  // Passes null for an input that is switched off, which stands for an object that is not there.
  // The object itself still exists in this world, so a test can go on writing to it.
  Qor::Ptr<VornMactHelperVtepSm> sm(bool withAcl = true, bool withL3 = true, bool withConfig = true) const {
    return vornMactHelperVtepSmFactory(helper, withConfig ? config : nullptr, withAcl ? acl : nullptr,
                                       withL3 ? l3 : nullptr);
  }
};

TEST(VornMactIxoHelperVtep, HooksTraceTheirNameAndTheLimitIsTheChipFamilys) {
  Qor::TraceCapture trace("VornMactVxlan", 5);
  VornMactIxoHelperVtep h("ixoVtepHelper");
  h.updateLocalVtepSrcIp("Vxlan1", Ovix::IpAddr(0x0A000001));
  h.verifyUdpPort("Vxlan1", 4789);
  h.verifyLocalVtepSrcIp("Vxlan1", Ovix::IpAddr(0x0A000001));
  EXPECT_EQ(h.getMaxRemoteVteps(), 31744u);
  const std::vector<std::string> expected{
      "VornMactIxoHelperVtep::updateLocalVtepSrcIp",
      "VornMactIxoHelperVtep::verifyUdpPort",
      "VornMactIxoHelperVtep::verifyLocalVtepSrcIp",
      "VornMactIxoHelperVtep::getMaxRemoteVteps max size 31744",
  };
  EXPECT_EQ(trace.lines(), expected);
}

// Counts its notifications and, when asked to, throws from the handler. What it throws comes back
// through onNotificationException, where it is kept as the attribute number and the message.
class UniqGenIdObserver : public Qor::Reactor<IxoHelper::IxoHelperVtep> {
 public:
  UniqGenIdObserver(const Qor::Ptr<IxoHelper::IxoHelperVtep>& h, bool throws)
      : Qor::Reactor<IxoHelper::IxoHelperVtep>(nullptr, h), throws_(throws) {}
  void onUseUniqGenId() override {
    // Counted before the throw, so a call that fails still shows up in calls.
    ++calls;
    if (throws_) throw std::runtime_error("observer failed");
  }
  void onNotificationException(IxoHelper::IxoHelperVtep::AttrId attr, const std::exception& e) override {
    exceptions.push_back(std::to_string(static_cast<U32>(attr)) + " " + e.what());
  }
  int calls = 0;
  std::vector<std::string> exceptions;

 private:
  bool throws_;
};

TEST(VornMactIxoHelperVtep, UseUniqGenIdTellsEveryObserverOnlyOnAChangeAndAThrowingOneStopsNoOther) {
  const Qor::Ptr<VornMactIxoHelperVtep> h = Qor::makePtr<VornMactIxoHelperVtep>("ixoVtepHelper");
  UniqGenIdObserver first(h, true);
  UniqGenIdObserver second(h, false);
  EXPECT_TRUE(h->useUniqGenId());
  h->useUniqGenIdIs(true);
  // The attribute starts out true, so writing true again is no change and neither observer is
  // called.
  EXPECT_EQ(first.calls + second.calls, 0);
  h->useUniqGenIdIs(false);
  EXPECT_FALSE(h->useUniqGenId());
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  // The 1 is the attribute number that the exception handler was given. The error goes to the
  // observer that threw, and the second observer is called once without an exception.
  EXPECT_EQ(first.exceptions, std::vector<std::string>{"1 observer failed"});
  EXPECT_TRUE(second.exceptions.empty());
}

TEST(VornMactHelperVtepSm, ConstructionAcknowledgesPendingInitAndCleanupAndLaterRaisesFollow) {
  VtepWorld w;
  // Both counters are raised before the machine exists, so no event can announce them. The machine
  // has to read them when it is made, and it copies the values 7 and 3 as they are instead of
  // counting up from 0.
  w.helper->hwInitConfigIs(7);
  w.helper->hwCleanupConfigIs(3);
  const Qor::Ptr<VornMactHelperVtepSm> sm = w.sm();
  EXPECT_TRUE(sm->initialized());
  EXPECT_EQ(w.helper->hwInitStatus(), 7u);
  EXPECT_EQ(w.helper->hwCleanupStatus(), 3u);
  // Nobody asked for learning here: acknowledging the clean-up switches it on.
  EXPECT_TRUE(w.config->enabled());
  // Learning is not evaluated at construction.
  EXPECT_EQ(w.helper->dataPathLearningEnableStatus(), 0u);
  w.helper->hwInitConfigInc();
  EXPECT_EQ(w.helper->hwInitStatus(), 8u);
  w.helper->hwCleanupConfigInc();
  EXPECT_EQ(w.helper->hwCleanupStatus(), 4u);
}

// The handshake as a sequence: each step is one event, then the learning configuration and
// the two acknowledgement counters (the Config counters are raised by the requests).
enum class Event { disableRequest, enableRequest, cleanupRequest, aclOn, aclOff, l3On, l3Off };

// The values expected after the event. The counters are totals since the start of the case, so an
// acknowledgement that was given stays in the later steps.
struct Step {
  Event event;
  bool config;
  U32 disableStatus;
  U32 enableStatus;
};

// The two start values are set before the machine is made, so they are the state it finds and not
// events it handles.
struct Case {
  const char* name;
  bool aclAtStart;
  bool l3AtStart;
  std::vector<Step> steps;
};

// Raises one request or switches one status. The requests go through the helper and the statuses
// through their own objects, as separate sources that the machine has to bring together.
void apply(const VtepWorld& w, Event e) {
  switch (e) {
    case Event::disableRequest:
      return w.helper->dataPathLearningDisableConfigInc();
    case Event::enableRequest:
      return w.helper->dataPathLearningEnableConfigInc();
    case Event::cleanupRequest:
      return w.helper->hwCleanupConfigInc();
    case Event::aclOn:
      return w.acl->enabledIs(true);
    case Event::aclOff:
      return w.acl->enabledIs(false);
    case Event::l3On:
      return w.l3->enabledIs(true);
    case Event::l3Off:
      return w.l3->enabledIs(false);
  }
}

// An acknowledgement copies the Config counter, so two disables raised while the sides were still
// on take the Status from 0 to 2 in one step. In the case where an enable follows a pending
// disable, the enable turns the configuration back on. The sides going off then disagree with it,
// and the first disable stays at 0. The second disable finds both sides off and acknowledges 2,
// which covers both.
TEST(VornMactHelperVtepSm, LearningRequestsAreAcknowledgedOnceBothStatusesAgreeWithTheConfiguration) {
  using E = Event;
  const std::vector<Case> cases{
      {"disable waits for both sides, ACL first",
       true,
       true,
       {{E::disableRequest, false, 0, 0}, {E::aclOff, false, 0, 0}, {E::l3Off, false, 1, 0}}},
      {"disable waits for both sides, L3 first",
       true,
       true,
       {{E::disableRequest, false, 0, 0}, {E::l3Off, false, 0, 0}, {E::aclOff, false, 1, 0}}},
      {"enable with both sides already on is acknowledged in its own handler",
       true,
       true,
       {{E::enableRequest, true, 0, 1}}},
      {"disable with both sides already off is acknowledged in its own handler",
       false,
       false,
       {{E::disableRequest, false, 1, 0}}},
      {"requests raised before an acknowledgement are acknowledged together",
       true,
       true,
       {{E::disableRequest, false, 0, 0},
        {E::disableRequest, false, 0, 0},
        {E::aclOff, false, 0, 0},
        {E::l3Off, false, 2, 0}}},
      {"sides that disagree never acknowledge",
       true,
       false,
       {{E::enableRequest, true, 0, 0}, {E::disableRequest, false, 0, 0}, {E::enableRequest, true, 0, 0}}},
      {"an enable after a pending disable wins; the disable waits for the next disable",
       true,
       true,
       {{E::disableRequest, false, 0, 0},
        {E::enableRequest, true, 0, 1},
        {E::aclOff, true, 0, 1},
        {E::l3Off, true, 0, 1},
        {E::disableRequest, false, 2, 1}}},
      {"a clean-up overrides a pending disable and is acknowledged at once",
       true,
       true,
       {{E::disableRequest, false, 0, 0},
        {E::cleanupRequest, true, 0, 0},
        {E::aclOff, true, 0, 0},
        {E::l3Off, true, 0, 0},
        {E::aclOn, true, 0, 0},
        {E::l3On, true, 0, 0}}},
      {"an enable waits for both sides to come on",
       false,
       false,
       {{E::enableRequest, true, 0, 0}, {E::aclOn, true, 0, 0}, {E::l3On, true, 0, 1}, {E::l3Off, true, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VtepWorld w;
    w.acl->enabledIs(c.aclAtStart);
    w.l3->enabledIs(c.l3AtStart);
    const Qor::Ptr<VornMactHelperVtepSm> sm = w.sm();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& s = c.steps[i];
      apply(w, s.event);
      EXPECT_EQ(w.config->enabled(), s.config);
      EXPECT_EQ(w.helper->dataPathLearningDisableStatus(), s.disableStatus);
      EXPECT_EQ(w.helper->dataPathLearningEnableStatus(), s.enableStatus);
    }
    // Holds in each case, with or without a clean-up step: the counters are 1 and 1 after the
    // clean-up request and 0 and 0 elsewhere.
    EXPECT_EQ(w.helper->hwCleanupStatus(), w.helper->hwCleanupConfig());
  }
}

// Other processes publish the statuses; while one is absent a request has nobody agreeing yet.
TEST(VornMactHelperVtepSm, AnAbsentStatusOrConfigurationLeavesTheRequestWaiting) {
  // The flags tell which inputs the machine is given; false passes null to the factory.
  struct Absent {
    const char* name;
    bool acl;
    bool l3;
    bool config;
  };
  for (const Absent& a :
       {Absent{"no ACL status", false, true, true}, Absent{"no L3 status", true, false, true},
        Absent{"no status at all", false, false, true}, Absent{"no configuration", true, true, false}}) {
    SCOPED_TRACE(a.name);
    VtepWorld w;
    w.acl->enabledIs(true);
    w.l3->enabledIs(true);
    const Qor::Ptr<VornMactHelperVtepSm> sm = w.sm(a.acl, a.l3, a.config);
    w.helper->dataPathLearningEnableConfigInc();
    // The disable follows the enable at once, and the two statuses go off after it. With all
    // inputs present this sequence would acknowledge both requests, so the zeros below come from
    // the missing input.
    w.helper->dataPathLearningDisableConfigInc();
    w.acl->enabledIs(false);
    w.l3->enabledIs(false);
    EXPECT_EQ(w.helper->dataPathLearningEnableStatus(), 0u);
    EXPECT_EQ(w.helper->dataPathLearningDisableStatus(), 0u);
    // Hardware init and clean-up do not depend on the learning inputs.
    w.helper->hwCleanupConfigInc();
    EXPECT_EQ(w.helper->hwCleanupStatus(), 1u);
  }
}

}  // namespace
}  // namespace Hardware::VornMact
