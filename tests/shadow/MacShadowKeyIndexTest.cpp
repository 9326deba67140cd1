#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "shadow/MacShadowTable.h"

namespace {

using Bridging::HostKey;
using Hardware::VornMact::MacShadowEntry;
using Hardware::VornMact::MacShadowTable;

// Random adds and deletes over a small key space, so that keys collide in the key index and
// deletions shift members back, checked after every step against a plain map: every key is
// found at its index or not at all, both collections hold the same members, and a walk of
// each visits every member once.
TEST(MacShadowKeyIndex, FollowsAPlainMapThroughRandomAddsAndDeletes) {
  for (U32 maxEntries : {1U, 7U, 64U}) {
    const U32 seed = 20261227 + maxEntries;
    SCOPED_TRACE("maxEntries " + std::to_string(maxEntries) + " seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::vector<U8> region(Hardware::VornMact::shadowImageBytes(maxEntries), 0);
    auto table = Qor::makePtr<MacShadowTable>("mactShadow", region.data(), maxEntries,
                                              Qor::makePtr<Hardware::Vorn::Status>(), nullptr,
                                              Hardware::VornMact::VornMactInfo{});
    std::vector<HostKey> keys;
    for (U32 i = 0; i < 3 * maxEntries + 2; ++i) {
      keys.push_back(HostKey{static_cast<Bridging::Fid>(1 + i % 3), Ovix::EthAddr::fromU64(0x020000000000ULL + i / 3)});
    }
    std::map<HostKey, U32> reference;
    for (int step = 0; step < 4000; ++step) {
      const HostKey& key = keys[rng() % keys.size()];
      if (rng() % 2 == 0) {
        table->addEntry(MacShadowEntry{key, Hardware::Vorn::DestinationId(step % 4096, 2),
                                       Bridging::EntryType::configuredStatic});
        if (reference.count(key) == 0 && reference.size() < maxEntries) reference[key] = table->hasEntry(key);
      } else {
        table->delEntry(key);
        reference.erase(key);
      }
      ASSERT_EQ(table->numEntries(), reference.size()) << "step " << step;
      for (const HostKey& k : keys) {
        const auto it = reference.find(k);
        ASSERT_EQ(table->hasEntry(k), it == reference.end() ? 0U : it->second) << "step " << step << " " << k;
      }
      std::map<HostKey, U32> walked;
      for (const auto& [k, idx] : table->keyEntry()) walked[k] = idx;
      ASSERT_EQ(walked, reference) << "step " << step;
      std::size_t entries = 0;
      for (const auto& [idx, e] : table->arrayEntry()) {
        ASSERT_EQ(reference.at(e.hostKey), idx);
        ++entries;
      }
      ASSERT_EQ(entries, reference.size());
    }
  }
}

}  // namespace
