#include "platform/schanaccel/SchanCmdPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using SchanAccel::SchanCmdPool;

// Blocks of every pooled size class and beyond, made and released in a random order, keep
// the heap's alignment and never overlap: each keeps the bytes written into it until released.
TEST(SchanCmdPool, BlocksOfMixedSizesKeepTheirBytesUntilReleased) {
  constexpr U32 kSeed = 20261227;
  SCOPED_TRACE(testing::Message() << "seed " << kSeed);
  std::mt19937 random(kSeed);
  struct Live {
    U8* block;
    std::size_t bytes;
    U8 fill;
  };
  std::vector<Live> live;
  const auto release = [&](std::size_t i) {
    const Live l = live[i];
    for (std::size_t k = 0; k < l.bytes; ++k) ASSERT_EQ(l.block[k], l.fill) << "block of " << l.bytes << " bytes";
    SchanCmdPool::deallocate(l.block, l.bytes);
    live[i] = live.back();
    live.pop_back();
  };
  for (U32 step = 0; step < 20000; ++step) {
    if (!live.empty() && random() % 3 == 0) {
      release(random() % live.size());
      continue;
    }
    const std::size_t bytes = 1 + random() % (SchanCmdPool::kMaxPooledBytes + 64);
    U8* block = static_cast<U8*>(SchanCmdPool::allocate(bytes));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    const U8 fill = static_cast<U8>(step);
    std::memset(block, fill, bytes);
    live.push_back(Live{block, bytes, fill});
  }
  while (!live.empty()) release(live.size() - 1);
}

}  // namespace
