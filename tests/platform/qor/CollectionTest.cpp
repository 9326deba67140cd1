/*
 * Containers that report their changes are checked for what they tell, when and how often: maps, a
 * set, a queue and a bit set. The table test writes through Sample and reads the Log of a reactor,
 * while the other tests use the containers directly, mostly with a callback given at construction.
 * Several tests write to a container from its own walk or from the destructor of a value it held.
 * These need the container to be consistent again before it calls or releases anything.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/qor/FatalAssertion.h"
#include "tests/platform/qor/Sample.h"

namespace QorTest {
namespace {

using Qor::makePtr;

// A series of writes to a fresh Sample, with the log they must leave and the members that must
// remain.
struct WriteCase {
  const char* name;
  std::function<void(Sample&)> writes;
  // Each line begins with the name given to the reactor. A deletion is logged just as a write is,
  // by the member's name.
  Log expected;
  std::map<std::string, U32> contents;
};

const WriteCase kWriteCases[] = {
    {"equal plain value is silent", [](Sample& s) { s.valueIs(0); }, {}, {}},
    {"changed plain value then equal again",
     [](Sample& s) {
       s.valueIs(4);
       s.valueIs(4);
     },
     {"r:value=4"},
     {}},
    {"new member", [](Sample& s) { s.memberIs("x", 1); }, {"r:member x"}, {{"x", 1}}},
    {"equal member value is silent",
     [](Sample& s) {
       s.memberIs("x", 1);
       s.memberIs("x", 1);
     },
     {"r:member x"},
     {{"x", 1}}},
    {"changed member",
     [](Sample& s) {
       s.memberIs("x", 1);
       s.memberIs("x", 2);
     },
     {"r:member x", "r:member x"},
     {{"x", 2}}},
    {"deleting a present member notifies once",
     [](Sample& s) {
       s.memberIs("x", 1);
       s.memberDel("x");
       s.memberDel("x");
     },
     {"r:member x", "r:member x"},
     {}},
    {"deleting an absent member is silent", [](Sample& s) { s.memberDel("y"); }, {}, {}},
    {"writing the default deletes",
     [](Sample& s) {
       s.memberIs("x", 1);
       // Zero is the default of a member, so writing it removes the entry and is told as a change.
       s.memberIs("x", 0);
     },
     {"r:member x", "r:member x"},
     {}},
    {"writing the default of an absent member is silent", [](Sample& s) { s.memberIs("y", 0); }, {}, {}},
    {"deleting all notifies each member once",
     [](Sample& s) {
       s.memberIs("a", 1);
       s.memberIs("b", 2);
       s.memberDelAll();
       // The map is already empty here, so the second call adds no line.
       s.memberDelAll();
     },
     {"r:member a", "r:member b", "r:member a", "r:member b"},
     {}},
};

TEST(KeyedCollection, NotifiesOncePerChangedMemberAndNeverForAnEqualWrite) {
  for (const auto& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    ActiveOwner owner;
    auto sample = makePtr<Sample>();
    Log log;
    // Attached before the writes, so that each change they make can reach the log.
    QorSample r(&owner, sample, "r", &log);
    c.writes(*sample);
    EXPECT_EQ(log, c.expected);
    // Copied into a std::map so that the comparison does not depend on the order in which Sample
    // keeps its members.
    EXPECT_EQ((std::map<std::string, U32>(sample->member().begin(), sample->member().end())), c.contents);
  }
}

TEST(KeyedCollection, MissingMemberReadsAsTheDefault) {
  Qor::HashMap<int, std::string> plain;
  Qor::OrderedMap<int, std::string> withDefault({}, std::string("none"));
  EXPECT_EQ(plain.value(1), "");
  EXPECT_EQ(withDefault.value(1), "none");
  // Reading a missing key through value() stores nothing, and find() still tells an absent key
  // from one that reads as the default.
  EXPECT_EQ(withDefault.find(1), nullptr);
}

// The walk deletes the member it stands on, and on its first step one member not reached yet;
// it reads the value it was handed after the deletion and goes on with the members left.
template <class Map>
void expectWalkSurvivesDeletion() {
  Map* self = nullptr;
  std::vector<int> notified;
  Map m([&](const int& k) { notified.push_back(k); });
  self = &m;
  // Forty characters exceed the in-place buffer of the common std::string implementations, so the
  // text lies on the heap and use of a released value is more likely to show.
  for (int k : {1, 2, 3, 4}) m.set(k, std::string(40, char('a' + k)));
  std::map<int, std::string> seen;
  int skipped = 0;
  m.forEach([&](const int& k, const std::string& v) {
    self->del(k);
    // The seen map is empty at the first step alone. The second key deleted is 2 if the walk began
    // at 1, and 1 otherwise, so it differs from the current key and is still ahead in whatever
    // order the map walks. In the ordered map the walk therefore sees 1, 3 and 4.
    if (seen.empty()) self->del(skipped = (k == 1 ? 2 : 1));
    seen[k] = v;
  });
  EXPECT_EQ(seen.size(), 3U);
  EXPECT_EQ(seen.count(skipped), 0U);
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(notified.size(), 8U);  // four writes, four deletions
  for (const auto& [k, v] : seen) EXPECT_EQ(v, std::string(40, char('a' + k)));
}

TEST(KeyedCollection, WalkSurvivesDeletingTheCurrentMember) {
  {
    SCOPED_TRACE("OrderedMap");
    expectWalkSurvivesDeletion<Qor::OrderedMap<int, std::string>>();
  }
  {
    SCOPED_TRACE("HashMap");
    expectWalkSurvivesDeletion<Qor::HashMap<int, std::string>>();
  }
}

TEST(KeyedCollection, DeletingByTheStoredKeyNotifiesThatKey) {
  std::vector<std::string> notified;
  Qor::OrderedMap<std::string, int> m([&](const std::string& k) { notified.push_back(k); });
  m.set(std::string(40, 'k'), 1);
  notified.clear();
  // The argument refers to the key inside the entry being erased, so the key has to stay usable
  // until the callback has been told.
  EXPECT_TRUE(m.del(m.begin()->first));
  EXPECT_EQ(notified, std::vector<std::string>{std::string(40, 'k')});
}

using EntityMap = Qor::OrderedMap<std::string, Qor::Ptr<Qor::Entity>>;

// A member whose destructor deletes another member of the same map.
class Clinging : public Qor::Entity {
 public:
  Clinging(EntityMap* map, std::string sibling) : map_(map), sibling_(std::move(sibling)) {}
  ~Clinging() override { map_->del(sibling_); }

 private:
  EntityMap* map_;  // not owned
  std::string sibling_;
};

TEST(KeyedCollection, ValueIsReleasedOnlyAfterItsChangeIsTold) {
  std::vector<std::string> notified;
  // Looks the key up during the callback, so the record shows whether the change was already in
  // effect when it was told.
  EntityMap m([&](const std::string& k) { notified.push_back(k + (m.contains(k) ? " present" : " absent")); },
              Qor::Ptr<Qor::Entity>());
  m.set("a", makePtr<Clinging>(&m, "b"));
  m.set("b", makePtr<Qor::Entity>());
  m.set("c", makePtr<Clinging>(&m, "d"));
  m.set("d", makePtr<Qor::Entity>());
  notified.clear();
  // The callback hears of "a" first. Then the old value is released, and its destructor deletes
  // "b", which gives the second notification.
  m.del("a");
  // The new value is in place and told before the old one is released, hence "c present" ahead of
  // "d absent".
  m.set("c", makePtr<Qor::Entity>());
  m.set("d", nullptr);  // the default: already gone with the replaced "c"
  EXPECT_EQ(notified, (std::vector<std::string>{"a absent", "b absent", "c present", "d absent"}));
  EXPECT_EQ(m.keys(), std::vector<std::string>{"c"});
}

TEST(KeySet, NotifiesPerMemberAddedOrRemovedAndWalkSurvivesDeletion) {
  std::vector<std::string> notified;
  Qor::OrderedSet<std::string>* self = nullptr;
  Qor::OrderedSet<std::string> s([&](const std::string& k) { notified.push_back(k); });
  self = &s;
  EXPECT_TRUE(s.add("a"));
  EXPECT_FALSE(s.add("a"));
  EXPECT_TRUE(s.add("b"));
  EXPECT_TRUE(s.add(std::string(40, 'c')));
  EXPECT_FALSE(s.del("z"));
  // Passes a reference into the set itself, as the map test above does with a stored key.
  EXPECT_TRUE(s.del(*s.begin()));
  std::vector<std::string> seen;
  s.forEach([&](const std::string& k) {
    self->del(k);
    // The walk stands on "b", with the long key still ahead. Deleting both leaves nothing to
    // visit, so it has to end after this step, and k is still read on the next line.
    self->del(std::string(40, 'c'));
    seen.push_back(k);
  });
  EXPECT_EQ(seen, std::vector<std::string>{"b"});
  EXPECT_EQ(notified,
            (std::vector<std::string>{"a", "b", std::string(40, 'c'), "a", "b", std::string(40, 'c')}));
}

TEST(Queue, EnqueueNotifiesAndEmptyReadsAreFatal) {
  int enqueued = 0;
  Qor::Queue<int> q([&] { ++enqueued; });
  q.enq(1);
  q.enq(2);
  EXPECT_EQ(enqueued, 2);
  EXPECT_EQ(q.deq(), 1);
  EXPECT_EQ(q.front(), 2);
  // Empties the queue, which the reads below depend on.
  EXPECT_EQ(q.deq(), 2);
  // Taking elements out is not told; the count stays at the two enq calls.
  EXPECT_EQ(enqueued, 2);
  // The unary plus turns each lambda into a plain function pointer, which gives the list one
  // element type.
  for (auto read : {+[](Qor::Queue<int>& x) { x.deq(); }, +[](Qor::Queue<int>& x) { (void)x.front(); }}) {
    try {
      read(q);
      ADD_FAILURE() << "no fatal assertion";
    } catch (const Qor::FatalAssertion& e) {
      EXPECT_NE(e.text().find("empty queue"), std::string::npos) << e.text();
    }
  }
}

TEST(BitSet, NotifiesPerChangedBitAndRejectsBitsPastItsSize) {
  std::vector<U32> notified;
  // Size 10 allows bits 0 to 9.
  Qor::BitSet bits(10, [&](U32 i) { notified.push_back(i); });
  EXPECT_TRUE(bits.set(3, true));
  EXPECT_FALSE(bits.set(3, true));
  EXPECT_TRUE(bits.set(9, true));
  EXPECT_TRUE(bits.set(3, false));
  // Bits start clear, so clearing one that was not set is no change and is not told.
  EXPECT_FALSE(bits.set(0, false));
  EXPECT_EQ(notified, (std::vector<U32>{3, 9, 3}));
  EXPECT_EQ(bits.count(), 1U);
  // Reading past the end gives false, whereas writing there is fatal and, as the last check shows,
  // notifies nobody.
  EXPECT_FALSE(bits.test(10));
  EXPECT_THROW(bits.set(10, true), Qor::FatalAssertion);
  EXPECT_EQ(notified.size(), 3U);
}

}  // namespace
}  // namespace QorTest
