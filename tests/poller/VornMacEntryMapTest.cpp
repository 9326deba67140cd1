// The polled table's collection against an ordered map, under random stores and deletions.
#include "poller/VornMacEntryMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using Hardware::VornMact::VornMacEntryMap;
using Key = Bridging::MacVlanPair;

struct Member {
  Key key;
  int value = 0;
  friend bool operator==(const Member&, const Member&) = default;
};

TEST(VornMacEntryMap, RandomStoresAndDeletionsMatchAnOrderedMapAndNotifyOncePerChange) {
  constexpr unsigned kSeed = 20261227;
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937 rng(kSeed);
  std::vector<Key> notified;
  VornMacEntryMap<Member> map([&](const Key& k) { notified.push_back(k); });
  std::map<Key, int> want;
  // Few distinct keys, so that stores replace and deletions hit probe chains.
  auto key = [&] { return Key{Ovix::EthAddr::fromU64(rng() % 300), 1 + static_cast<U32>(rng() % 3)}; };
  for (int step = 0; step < 20000; ++step) {
    const Key k = key();
    notified.clear();
    if (rng() % 3 == 0) {
      const bool present = want.erase(k) == 1;
      EXPECT_EQ(map.del(k), present);
      EXPECT_EQ(notified.size(), present ? 1u : 0u);
    } else {
      const int v = static_cast<int>(rng() % 4);
      auto it = want.find(k);
      const bool changes = it == want.end() || it->second != v;
      want[k] = v;
      EXPECT_EQ(map.set(Member{k, v}), changes);
      EXPECT_EQ(notified.size(), changes ? 1u : 0u) << "an equal store notifies nobody";
    }
    ASSERT_EQ(map.size(), want.size()) << "step " << step;
  }
  for (const auto& [k, v] : want) {
    ASSERT_NE(map.find(k), nullptr);
    EXPECT_EQ(map.find(k)->value, v);
  }
  std::map<Key, int> walked;
  for (const auto& [k, m] : map) {
    EXPECT_EQ(k, m.key);
    walked[k] = m.value;
  }
  EXPECT_EQ(walked, want);
  notified.clear();
  map.delAll();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(notified.size(), want.size());
  EXPECT_EQ(map.find(want.begin()->first), nullptr);
}

// A bulk fill ends as the same stores one by one would: a later member of a key replaces the
// earlier one in its place, members held before the fill included, in the same order; also
// when the fill makes more members than it announced, so that the index grows during it.
TEST(VornMacEntryMap, BulkFillEndsAsStoresInTheSameOrder) {
  for (const std::size_t announced : {3000, 40, 0}) {
    const unsigned seed = 1227;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", announced " + std::to_string(announced));
    std::mt19937 rng(seed);
    auto key = [&] { return Key{Ovix::EthAddr::fromU64(rng() % 2000), 1 + static_cast<U32>(rng() % 2)}; };
    VornMacEntryMap<Member> filled;
    VornMacEntryMap<Member> stored;
    for (int i = 0; i < 50; ++i) {
      const Member m{key(), i};
      filled.set(m);
      stored.set(m);
    }
    // Many of them repeated keys; dropped members are never seen.
    auto fill = filled.fillStart(announced);
    for (int i = 0; i < 3000; ++i) {
      const Member m{key(), static_cast<int>(rng() % 5)};
      fill.reserve(1);
      fill.next() = m;
      if (i % 7 == 0) {
        fill.drop();
      } else {
        fill.keep(VornMacEntryMap<Member>::hashOf(m.key));
        stored.set(m);
      }
    }
    filled.fillDone(fill);
    ASSERT_EQ(filled.size(), stored.size());
    auto a = filled.begin();
    for (const auto& [k, m] : stored) {
      EXPECT_EQ((*a).second, m);
      ASSERT_NE(filled.find(k), nullptr);
      EXPECT_EQ(*filled.find(k), m);
      ++a;
    }
    EXPECT_EQ(filled.find(Key{Ovix::EthAddr::fromU64(5000), 1}), nullptr) << "a look-up of an absent key ends";
    // The index serves later stores and deletions as before.
    for (const auto& [k, m] : stored) {
      EXPECT_FALSE(filled.set(m));
      EXPECT_TRUE(filled.del(k));
    }
    EXPECT_TRUE(filled.empty());
  }
}

}  // namespace
