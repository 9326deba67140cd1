/*
 * Checks the notifications of the poller status and of the aging request counter. Reactors
 * attached to an object log their callbacks, and the tests compare the log with the setters
 * called. A setter notifies before it returns and only when the value really changes, so the logs
 * can be read right after the calls, with no event loop to run. A reactor also needs an owner
 * whose notifications are active.
 */
#include "commands/MactPollerStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/MactAgingRequest.h"
#include "platform/qor/TypeRegistry.h"

namespace {

using namespace Hardware::VornMact;

// Reactors are called only while their owner's notifications are active, so this owner switches
// them on when it is made.
struct Owner : Qor::PtrInterface {
  Owner() { hasNotificationActiveIs(true); }
};

// Records every callback, with the value the status holds when it is called.
class PollerStatusLog : public Qor::Reactor<const MactPollerStatus> {
 public:
  PollerStatusLog(const Qor::PtrInterface* owner, const Qor::Ptr<const MactPollerStatus>& status)
      : Qor::Reactor<const MactPollerStatus>(owner, status) {}
  // Reading the value back through notifier() inside the callback shows that the setter stores it
  // before it notifies.
  void onEnabled() override { calls.push_back("enabled " + std::to_string(notifier()->enabled())); }
  void onCurrPollType() override { calls.push_back("curr " + text(notifier()->currPollType())); }
  void onNextPollType() override { calls.push_back("next " + text(notifier()->nextPollType())); }
  std::vector<std::string> calls;
};

TEST(MactPollerStatus, StartsDisabledWithPeriodicPolls) {
  const Qor::Ptr<MactPollerStatus> status = mactPollerStatusFactory();
  EXPECT_FALSE(status->enabled());
  EXPECT_EQ(status->currPollType(), macPoll_);
  EXPECT_EQ(status->nextPollType(), macPoll_);
}

TEST(MactPollerStatus, NotifiesOncePerChangeBeforeTheSetterReturns) {
  Owner owner;
  const Qor::Ptr<MactPollerStatus> status = mactPollerStatusFactory();
  PollerStatusLog log(&owner, status);
  status->nextPollTypeIs(macPoll_);  // the initial value: nobody hears of it
  EXPECT_TRUE(log.calls.empty());
  status->nextPollTypeIs(cliPollAll_);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"next cliPollAll"}));
  // Repeating the value already held is silent, so these five calls add only three lines to the
  // log.
  status->nextPollTypeIs(cliPollAll_);
  status->enabledIs(true);
  status->enabledIs(true);
  status->currPollTypeIs(macPollDiff_);
  status->enabledIs(false);
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{"next cliPollAll", "enabled 1", "curr macPollDiff", "enabled 0"}));
}

TEST(MactPollerStatus, ObserversRunInAttachOrderAndIgnoreInactiveOwners) {
  Owner first, second, inactive;
  // The inactive owner's reactor is attached between the other two, so the test also shows that
  // skipping it does not cut off those after it.
  inactive.hasNotificationActiveIs(false);
  const Qor::Ptr<MactPollerStatus> status = mactPollerStatusFactory();
  std::vector<std::string> order;
  struct Named : Qor::Reactor<const MactPollerStatus> {
    Named(const Qor::PtrInterface* o, const Qor::Ptr<const MactPollerStatus>& s, std::string n,
          std::vector<std::string>& out)
        : Qor::Reactor<const MactPollerStatus>(o, s), name(std::move(n)), order(out) {}
    void onEnabled() override { order.push_back(name); }
    std::string name;
    // A reference to one list shared by the three reactors, so the names end up in the order of
    // the calls.
    std::vector<std::string>& order;
  };
  // Constructing a reactor attaches it, so the order of these three lines is the order under test.
  Named a(&first, status, "first", order);
  Named b(&inactive, status, "inactive", order);
  Named c(&second, status, "second", order);
  status->enabledIs(true);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST(MactPollerStatus, MadeByItsTypeName) {
  const Qor::Ptr<Qor::PtrInterface> made = Qor::newEntityOfType("Hardware::VornMact::MactPollerStatus", "status");
  const Qor::Ptr<MactPollerStatus> status = Qor::ptrCast<MactPollerStatus>(made);
  // Stops here on a null pointer, which the next line would follow.
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->enabled());
}

class AgingRequestLog : public Qor::Reactor<const MactAgingRequest> {
 public:
  using Qor::Reactor<const MactAgingRequest>::Reactor;
  void onAgingRequest() override { seen.push_back(notifier()->agingRequest()); }
  std::vector<U32> seen;
};

TEST(MactAgingRequest, EachChangeNotifiesOnceAndIncrementsWrap) {
  Owner owner;
  const Qor::Ptr<MactAgingRequest> request = Qor::makePtr<MactAgingRequest>();
  EXPECT_EQ(request->agingRequest(), 0u);
  AgingRequestLog log(&owner, request);
  // Adding 0, or setting the value already held, is no change and must not notify.
  request->agingRequestInc(0);
  request->agingRequestIs(0);
  EXPECT_TRUE(log.seen.empty());
  request->agingRequestInc(1);
  request->agingRequestIs(0xffffffff);
  // 0xffffffff + 1 wraps to 0 in 32 bits and counts as a change. The increment by 0 after it does
  // not, so the log holds three values.
  request->agingRequestInc(1);
  request->agingRequestInc(0);
  EXPECT_EQ(log.seen, (std::vector<U32>{1, 0xffffffff, 0}));
  EXPECT_EQ(request->agingRequest(), 0u);
}

}  // namespace
