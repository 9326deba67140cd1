/*
 * A directory of named, reference-counted children is changed through entityIs, entityDel and
 * newEntity while a reactor watches it. The reactor logs each name it is told, together with
 * whether the name can be found at that moment, so the log shows both the number of notifications
 * and the state they were sent in. Children that remove a sibling when destroyed cover the case
 * where one change sets off another.
 */
#include <gtest/gtest.h>

#include "platform/qor/Dir.h"
#include "platform/qor/TypeRegistry.h"
#include "tests/platform/qor/Sample.h"

namespace QorTest {
namespace {

using Qor::makePtr;
using Qor::Ptr;

class QorDir : public Qor::Reactor<Qor::Dir> {
 public:
  QorDir(const Qor::PtrInterface* owner, const Ptr<Qor::Dir>& dir, Log* log)
      : Reactor(owner, dir), log_(log) {}
  void onEntity(const Qor::Name& name) override {
    // Added and replaced children read as present, and removed ones as absent, because the change
    // is in effect before it is told.
    log_->push_back(name + (notifier()->entityRef(name) ? " present" : " absent"));
    if (onEntityDo) onEntityDo(name);
  }
  std::function<void(const Qor::Name&)> onEntityDo;

 private:
  Log* log_;  // not owned
};

TEST(Dir, NotifiesOncePerNameAddedReplacedOrRemoved) {
  ActiveOwner owner;
  auto dir = makePtr<Qor::Dir>("dir");
  Log log;
  QorDir r(&owner, dir, &log);
  auto first = makePtr<Sample>("x");
  auto second = makePtr<Sample>("x");
  dir->entityIs("x", first);
  dir->entityIs("x", first);
  // Another object under the same name is one change: a single "x present", with no "absent" in
  // between.
  dir->entityIs("x", second);
  dir->entityDel("x");
  dir->entityDel("x");
  dir->entityIs("y", second);
  dir->entityIs("y", nullptr);
  // Null removes a child, and here there is none to remove, so nothing is told.
  dir->entityIs("z", nullptr);
  const Qor::Name longName(40, 'k');
  dir->entityIs(longName, first);
  dir->entityDel(dir->entities().begin()->first);  // the stored name itself
  EXPECT_EQ(log, (Log{"x present", "x present", "x absent", "y present", "y absent", longName + " present",
                      longName + " absent"}));
  EXPECT_EQ(dir->entityCount(), 0U);
  // The one reference left is the test's own pointer; the directory has dropped its share.
  EXPECT_EQ(first->references(), 1U);
  EXPECT_EQ(second->references(), 1U);
}

TEST(Dir, NewEntityMakesAChildByTypeNameAndKeepsAnExistingOne) {
  ActiveOwner owner;
  auto dir = makePtr<Qor::Dir>("dir");
  Log log;
  QorDir r(&owner, dir, &log);
  Ptr<Qor::PtrInterface> sub = dir->newEntity("sub", "Qor::Dir");
  ASSERT_TRUE(sub);
  EXPECT_STREQ(sub->fwkType(), "Qor::Dir");
  EXPECT_EQ(dir->entity<Qor::Dir>("sub")->name(), "sub");
  EXPECT_EQ(dir->newEntity("sub", "Qor::Dir"), sub);
  // An existing child is returned whatever type is asked for. On a free name the same unknown type
  // gives null and no notification.
  EXPECT_EQ(dir->newEntity("sub", "QorTest::NoSuchType"), sub);
  EXPECT_EQ(dir->newEntity("other", "QorTest::NoSuchType"), nullptr);
  EXPECT_EQ(dir->entity<Sample>("sub"), nullptr);  // another type
  EXPECT_EQ(log, Log{"sub present"});
}

// A child whose destructor removes a sibling: the directory is not in the middle of a change
// when the child goes, and both removals are told.
class Clinging : public Qor::Entity {
 public:
  Clinging(Qor::Dir* dir, Qor::Name sibling) : dir_(dir), sibling_(std::move(sibling)) {}
  ~Clinging() override { dir_->entityDel(sibling_); }

 private:
  Qor::Dir* dir_;  // not owned
  Qor::Name sibling_;
};

TEST(Dir, ChildIsReleasedOnlyAfterItsRemovalIsTold) {
  ActiveOwner owner;
  auto dir = makePtr<Qor::Dir>("dir");
  Log log;
  QorDir r(&owner, dir, &log);
  dir->entityIs("a", makePtr<Clinging>(dir.get(), "b"));
  dir->entityIs("b", makePtr<Sample>("b"));
  dir->entityIs("c", makePtr<Clinging>(dir.get(), "a"));
  log.clear();
  // Tells "a" first, then releases it; its destructor removes "b", which is told in turn.
  dir->entityDel("a");
  EXPECT_EQ(log, (Log{"a absent", "b absent"}));
  log.clear();
  dir->entityIs("c", makePtr<Sample>("c"));  // the replaced child removes an absent sibling
  EXPECT_EQ(log, Log{"c present"});
  // Just the plain "c" is left, so no Clinging is destroyed together with the directory it points
  // to.
  EXPECT_EQ(dir->entityCount(), 1U);
}

}  // namespace
}  // namespace QorTest
