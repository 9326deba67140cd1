/*
 * Checks that factories are registered, replaced and removed by type name, and that a new entity
 * gets the requested name. One test takes a single type name through these states, so its steps
 * build on one another and must keep their order. The other looks up a type that no test here
 * registers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/qor/TypeRegistry.h"
#include "tests/platform/qor/Sample.h"

namespace QorTest {
namespace {

class Probe : public Qor::Entity {
 public:
  Probe(Qor::Name name, int flavour) : Qor::Entity(std::move(name)), flavour_(flavour) {}
  const char* fwkType() const override { return "QorTest::Probe"; }
  int flavour() const { return flavour_; }

 private:
  int flavour_;
};

Qor::EntityFactory probeFactory(int flavour) {
  // Captures the flavour by value, because the factory is called after probeFactory() has
  // returned.
  return [flavour](const Qor::Name& name) {
    return Qor::Ptr<Qor::PtrInterface>(Qor::makePtr<Probe>(name, flavour));
  };
}

// Leaves the process-wide registry as it found it.
class TypeRegistry : public testing::Test {
 protected:
  // An empty factory removes the entry. This also runs when an ASSERT ends the test early.
  void TearDown() override { Qor::typeFactoryIs("QorTest::Probe", nullptr); }
};

TEST_F(TypeRegistry, FactoryMakesANamedEntityOfItsTypeAndIsReplacedOrRemovedByName) {
  struct Step {
    const char* name;
    Qor::EntityFactory factory;
    int flavour;  // 0: no entity
  };
  const Step steps[] = {
      {"unregistered", {}, 0},
      {"registered", probeFactory(1), 1},
      {"replaced", probeFactory(2), 2},
      {"removed by an empty factory", {}, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    Qor::typeFactoryIs("QorTest::Probe", s.factory);
    // An unregistered name gives null, and casting null gives null again.
    auto made = Qor::ptrCast<Probe>(Qor::newEntityOfType("QorTest::Probe", "probe1"));
    const auto names = Qor::registeredTypeNames();
    const bool listed = std::find(names.begin(), names.end(), "QorTest::Probe") != names.end();
    EXPECT_EQ(Qor::hasTypeFactory("QorTest::Probe"), s.flavour != 0);
    EXPECT_EQ(listed, s.flavour != 0);
    if (s.flavour == 0) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), "probe1");
    EXPECT_EQ(made->flavour(), s.flavour);
    // The references held by the factory's result and by the cast are gone, so made is the sole
    // holder.
    EXPECT_EQ(made->references(), 1U);
  }
}

TEST_F(TypeRegistry, DirectoryTypeIsRegistered) {
  auto made = Qor::newEntityOfType("Qor::Dir", "d");
  ASSERT_TRUE(made);
  EXPECT_STREQ(made->fwkType(), "Qor::Dir");
}

}  // namespace
}  // namespace QorTest
