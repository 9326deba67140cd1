/*
 * Mount groups run against a real entity manager, and a mounter records what it is told. A group
 * comes from the manager, takes its mounts and is then closed; the close decides whether the
 * result arrives before it returns or at a later loop turn. Entities are made from type names, so
 * the probe type is registered during static initialisation. The remaining tests cover typed
 * look-ups and the refusal of calls on a closed group.
 */
#include <gtest/gtest.h>

#include "platform/lodex/EntityManager.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/TypeRegistry.h"

namespace {

class Probe : public Qor::Entity {
 public:
  explicit Probe(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "LodexTest::Probe"; }
};

class OtherProbe : public Qor::Entity {
 public:
  explicit OtherProbe(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "LodexTest::OtherProbe"; }
};

// Mounts find the type by this string, which matches what Probe::fwkType() returns. OtherProbe is
// not registered here, so tests construct it directly.
const Qor::TypeRegistration kProbe{"LodexTest::Probe", [](const Qor::Name& n) -> Qor::Ptr<Qor::PtrInterface> {
                                     return Qor::makePtr<Probe>(n);
                                   }};

class RecordingMounter : public Lodex::Mounter {
 public:
  void doMountsComplete(Lodex::MountStatus status, const Qor::Ptr<Lodex::EntityManager>& em) override {
    statuses.push_back(status);
    this->em = em;
  }
  // A list rather than a single value, so that a second completion would show up as an extra
  // element.
  std::vector<Lodex::MountStatus> statuses;
  Qor::Ptr<Lodex::EntityManager> em;
};

TEST(MountGroup, CompletesOnceAtALaterTurnAndMakesMissingEntitiesByTypeName) {
  auto em = Qor::makePtr<Lodex::EntityManager>();
  auto mounter = Qor::makePtr<RecordingMounter>();
  auto group = em->getMountGroup(mounter);
  group->doMount(Lodex::Mount("a/probe", "LodexTest::Probe", "r"));
  group->doMount(Lodex::Mount("b/probe", "LodexTest::Probe", "wcf"));
  // With false as the first argument the close returns before an entity is made or the mounter is
  // told; both happen once the loop runs below.
  group->doClose(false, "", 0.0);
  EXPECT_TRUE(mounter->statuses.empty());
  EXPECT_FALSE(em->getEntity("a/probe"));
  Qor::activityManager()->runUntilIdle();
  EXPECT_EQ(mounter->statuses, std::vector<Lodex::MountStatus>{Lodex::mountSuccess_});
  EXPECT_EQ(mounter->em, em);
  ASSERT_TRUE(em->getEntity<Probe>("a/probe"));
  EXPECT_EQ(em->getEntity<Probe>("a/probe")->name(), "probe");
  EXPECT_TRUE(em->getEntity<Probe>("b/probe"));
  // The group lets its mounter go once it has told it.
  EXPECT_EQ(mounter->references(), 1u);
}

TEST(MountGroup, UnknownTypeOrAnEntityOfAnotherTypeFailsTheGroup) {
  auto em = Qor::makePtr<Lodex::EntityManager>();
  // Occupies the path with another type before the group asks for a Probe there.
  em->entityIs("taken", Qor::makePtr<OtherProbe>("taken"));
  auto mounter = Qor::makePtr<RecordingMounter>();
  auto group = em->getMountGroup(mounter);
  group->doMount(Lodex::Mount("taken", "LodexTest::Probe", "r"));
  group->doMount(Lodex::Mount("fine", "LodexTest::Probe", "r"));
  group->doMount(Lodex::Mount("unknown", "LodexTest::NoSuchType", "r"));
  group->doClose(true, "blocking", 1.5);
  // No turn is run in this test: a close with true has told the mounter by the time it returns.
  EXPECT_EQ(mounter->statuses, std::vector<Lodex::MountStatus>{Lodex::mountFailure_});
  // One bad mount fails the whole group, but the good path "fine" is not listed. The failed paths
  // keep the order of the doMount calls.
  EXPECT_EQ(group->failedPaths(), (std::vector<Qor::String8>{"taken", "unknown"}));
  EXPECT_EQ(group->tag(), "blocking");
  EXPECT_EQ(group->timeout(), 1.5);
  // The failed mount leaves the entity that held the path in place.
  EXPECT_TRUE(em->getEntity<OtherProbe>("taken"));
}

TEST(EntityManager, TypedLookUpIsNullForAbsentAndOtherTypedEntities) {
  auto em = Qor::makePtr<Lodex::EntityManager>();
  em->entityIs("p", Qor::makePtr<Probe>("p"));
  em->entityIs("d", Qor::makePtr<Qor::Dir>("d"));
  EXPECT_TRUE(em->getEntity<Probe>("p"));
  EXPECT_FALSE(em->getEntity<OtherProbe>("p"));
  EXPECT_FALSE(em->getEntity<Probe>("absent"));
  EXPECT_FALSE(em->getDir("p"));
  EXPECT_TRUE(em->getDir("d"));
  // Storing null removes the entry, so even the untyped look-up finds nothing.
  em->entityIs("p", nullptr);
  EXPECT_FALSE(em->getEntity("p"));
}

TEST(MountGroup, AClosedGroupTakesNoMoreMounts) {
  auto em = Qor::makePtr<Lodex::EntityManager>();
  auto group = em->getMountGroup(Qor::makePtr<RecordingMounter>());
  group->doClose(true, "", 0.0);
  EXPECT_THROW(group->doMount(Lodex::Mount("x", "Qor::Dir", "r")), Qor::FatalAssertion);
  EXPECT_THROW(group->doClose(true, "", 0.0), Qor::FatalAssertion);
}

}  // namespace
