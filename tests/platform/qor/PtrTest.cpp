/*
 * Checks how Ptr counts references and how ptrCast tests types, with an entity whose destructor
 * sets a flag in the test.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/qor/Ptr.h"
#include "tests/platform/qor/Sample.h"

namespace QorTest {
namespace {

using Qor::Ptr;

class Probe : public Qor::Entity {
 public:
  explicit Probe(bool* destroyed) : destroyed_(destroyed) {}
  ~Probe() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

class OtherEntity : public Qor::Entity {};

TEST(Ptr, EntityLivesWhileAnyReferenceExists) {
  bool destroyed = false;
  Ptr<Probe> a = Qor::makePtr<Probe>(&destroyed);
  Ptr<Qor::Entity> b = a;
  EXPECT_EQ(a->references(), 2U);
  Ptr<Qor::Entity> c = std::move(b);
  // A move hands its reference over: b is null and the count stays at 2.
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(a->references(), 2U);
  a = nullptr;
  EXPECT_FALSE(destroyed);
  c = c;  // self-assignment keeps it
  EXPECT_FALSE(destroyed);
  c = nullptr;
  EXPECT_TRUE(destroyed);
}

TEST(Ptr, CastGivesNullForAnotherType) {
  Ptr<Qor::PtrInterface> any = Qor::makePtr<OtherEntity>();
  EXPECT_TRUE(Qor::ptrCast<OtherEntity>(any));
  EXPECT_EQ(Qor::ptrCast<Sample>(any), nullptr);
  EXPECT_EQ(Qor::ptrCast<Sample>(Ptr<Qor::PtrInterface>()), nullptr);
}

TEST(Ptr, ComparingWithARawPointerCountsNoReference) {
  bool destroyed = false;
  auto* raw = new Probe(&destroyed);
  Ptr<Probe> none;
  // The new entity has no reference yet. A comparison that wrapped raw in a temporary Ptr would
  // take the count from 0 to 1 and back, which destroys the entity before held can take it.
  EXPECT_FALSE(none == raw);
  EXPECT_FALSE(destroyed);
  Ptr<Probe> held(raw);
  EXPECT_TRUE(held == raw);
  EXPECT_EQ(raw->references(), 1U);
  held = nullptr;
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace QorTest
