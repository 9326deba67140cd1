/*
 * Drives the notifier list and the reactor base through a Sample entity. Handlers write to a log
 * that is compared as a whole, so a missing, extra or misplaced call fails a test. The Notifier
 * tests change the list or the entity from inside a handler; the Reactor tests vary the owner's
 * switch, the zombie flag and the entity a reactor points at. A write reaches a handler only while
 * the owner's notification is on, so tests that are not about that switch use ActiveOwner.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/platform/qor/Sample.h"

namespace QorTest {
namespace {

using Qor::makePtr;
using Qor::Ptr;

TEST(Notifier, ReactorsRunInAttachOrderAndDetachedOnesAreSkipped) {
  ActiveOwner owner;
  auto sample = makePtr<Sample>();
  Log log;
  // The attach order c, a, b differs from the order of the tags, so a list sorted by tag would
  // fail.
  QorSample c(&owner, sample, "c", &log);
  QorSample a(&owner, sample, "a", &log);
  auto b = std::make_unique<QorSample>(&owner, sample, "b", &log);
  std::unique_ptr<QorSample> late;
  // c removes b before b's turn and attaches a reactor that must wait for the next write.
  c.onValueDo = [&] {
    // Without this guard the second write would replace late while its round is running.
    if (sample->value() != 1) return;
    b.reset();
    late = std::make_unique<QorSample>(&owner, sample, "late", &log);
  };
  sample->valueIs(1);
  EXPECT_EQ(log, (Log{"c:value=1", "a:value=1"}));
  log.clear();
  sample->valueIs(2);
  EXPECT_EQ(log, (Log{"c:value=2", "a:value=2", "late:value=2"}));
}

TEST(Notifier, WriteFromHandlerNotifiesEveryoneAgainBeforeTheFirstRoundEnds) {
  ActiveOwner owner;
  auto sample = makePtr<Sample>();
  Log log;
  QorSample a(&owner, sample, "a", &log);
  QorSample b(&owner, sample, "b", &log);
  a.onValueDo = [&] {
    if (sample->value() == 1) sample->valueIs(2);
  };
  b.onMemberDo = [&](const std::string& k) {
    if (k == "x") sample->memberIs("y", 7);
  };
  sample->valueIs(1);
  // b's first call comes after the nested round and already sees the second value.
  EXPECT_EQ(log, (Log{"a:value=1", "a:value=2", "b:value=2", "b:value=2"}));
  EXPECT_EQ(sample->value(), 2U);

  log.clear();
  sample->memberIs("x", 1);
  // The key is passed along as an argument, while onValue() reads the current value back. Here b
  // writes y after both have logged x, so the nested round comes last in the log.
  EXPECT_EQ(log, (Log{"a:member x", "b:member x", "a:member y", "b:member y"}));
  EXPECT_EQ(sample->member("y"), 7U);
}

TEST(Notifier, HandlerMayReleaseTheLastReferenceToTheNotifyingEntity) {
  ActiveOwner owner;
  auto sample = makePtr<Sample>();
  Log log;
  QorSample a(&owner, sample, "a", &log);
  auto b = std::make_unique<QorSample>(&owner, sample, "b", &log);
  // Not counted, so the references are those of sample, a and b, and the handler below drops all
  // three.
  Sample* raw = sample.get();
  a.onValueDo = [&] {
    b.reset();
    sample = nullptr;
    a.notifierIs(nullptr);  // the entity goes here, inside its own notification
  };
  // The call goes through raw because sample becomes null while it runs.
  raw->valueIs(1);
  EXPECT_EQ(log, (Log{"a:value=1"}));
  EXPECT_EQ(a.notifier(), nullptr);
}

enum class Act { write, repointNew, repointSame, repointNull, repointThenWriteOld };

struct ReactorCase {
  const char* name;
  bool ownerActive;
  bool zombie;
  Act act;
  Log expected;
};

const ReactorCase kReactorCases[] = {
    {"active reactor forwards a write", true, false, Act::write, {"r:value=5"}},
    {"inactive owner forwards nothing", false, false, Act::write, {}},
    {"zombie forwards nothing", true, true, Act::write, {}},
    {"new entity while active runs once", true, false, Act::repointNew, {"r:notifier"}},
    {"new entity while owner inactive runs nothing", false, false, Act::repointNew, {}},
    {"new entity for a zombie runs nothing", true, true, Act::repointNew, {}},
    {"same entity again runs nothing", true, false, Act::repointSame, {}},
    {"null entity runs nothing", true, false, Act::repointNull, {}},
    {"old entity is no longer watched", true, false, Act::repointThenWriteOld, {"r:notifier"}},
};

TEST(Reactor, ForwardsOnlyWhileActiveAndRunsOnceForANewEntity) {
  for (const auto& c : kReactorCases) {
    SCOPED_TRACE(c.name);
    // A plain entity, so that each row sets the switch itself.
    Qor::Entity owner;
    owner.hasNotificationActiveIs(c.ownerActive);
    auto first = makePtr<Sample>("first");
    auto second = makePtr<Sample>("second");
    // Present before r attaches: a replay of existing members would show up in the log.
    first->memberIs("existing", 1);
    Log log;
    QorSample r(&owner, first, "r", &log);
    r.zombieIs(c.zombie);
    switch (c.act) {
      case Act::write:
        first->valueIs(5);
        break;
      case Act::repointNew:
        r.notifierIs(second);
        break;
      case Act::repointSame:
        r.notifierIs(first);
        break;
      case Act::repointNull:
        r.notifierIs(nullptr);
        break;
      case Act::repointThenWriteOld:
        r.notifierIs(second);
        // By now r watches second, so this write adds nothing after "r:notifier".
        first->valueIs(5);
        break;
    }
    EXPECT_EQ(log, c.expected);
  }
}

TEST(Reactor, AttachingRunsNoHandlerAndTurningTheOwnerOnResumesForwarding) {
  Qor::Entity owner;
  auto sample = makePtr<Sample>();
  sample->valueIs(3);
  sample->memberIs("x", 1);
  Log log;
  QorSample r(&owner, sample, "r", &log);
  EXPECT_EQ(log, Log{});
  // Written while the owner is off, so it is lost: turning the owner on does not replay it, and
  // the log starts with 5.
  sample->valueIs(4);
  owner.hasNotificationActiveIs(true);
  sample->valueIs(5);
  EXPECT_EQ(log, (Log{"r:value=5"}));
}

TEST(Reactor, HoldsItsEntityButNotItsOwner) {
  ActiveOwner owner;
  auto sample = makePtr<Sample>();
  Log log;
  {
    QorSample r(&owner, sample, "r", &log);
    EXPECT_EQ(sample->references(), 2U);
    // The owner lives on the stack with a count of 0, and the reactor adds nothing to it. The
    // owner must therefore outlive its reactors.
    EXPECT_EQ(owner.references(), 0U);
  }
  EXPECT_EQ(sample->references(), 1U);
  EXPECT_TRUE(sample->notifierList().empty());
}

}  // namespace
}  // namespace QorTest
