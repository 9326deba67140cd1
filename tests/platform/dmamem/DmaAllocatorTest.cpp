/*
 * Tests an allocator that gives named memory blocks a bus address and resolves bus ranges back to
 * host memory. The C-style functions act on the current allocator, which a scope object installs,
 * and the tests inspect the same blocks through the allocator object. A failed allocation gives
 * zero and a failed lookup gives null.
 */
#include "platform/dmamem/DmaAllocator.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dmamem/DmaMem.h"

namespace {

class DmaAllocatorTest : public testing::Test {
 protected:
  DmaMem::DmaAllocator allocator_;
  // Declared after the allocator, so it is destroyed first and the allocator outlives the time in
  // which it is the current one.
  DmaMem::DmaAllocatorScope scope_{allocator_};
};

TEST_F(DmaAllocatorTest, BusAddressResolvesToTheMappedBlock) {
  const U32 a = dmamem_alloc_func("ring", 1000, "@owner");
  const U32 b = dmamem_alloc_func("table", 5000, "@owner");
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(a % DmaMem::DmaAllocator::kBusAlign, 0u);
  EXPECT_EQ(b % DmaMem::DmaAllocator::kBusAlign, 0u);
  EXPECT_GE(b, a + 1000);

  auto* ring = static_cast<U8*>(dmamem_map("ring", 1, 0, 0));
  auto* table = static_cast<U8*>(dmamem_map("table", 1, 0, 0));
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring[999], DmaMem::DmaAllocator::kFreshByte);
  EXPECT_EQ(allocator_.hostAddress(a, 1000), ring);
  // An address inside a block keeps its offset: 4000 + 1000 is exactly the 5000 bytes of the
  // block, the last range of that length that fits.
  EXPECT_EQ(allocator_.hostAddress(b + 4000, 1000), table + 4000);
  EXPECT_EQ(allocator_.block("ring")->owner, "@owner");
  EXPECT_EQ(dmamem_map("other", 1, 0, 0), nullptr);
}

TEST_F(DmaAllocatorTest, BusRangeOutsideOneBlockDoesNotResolve) {
  const U32 a = dmamem_alloc_func("ring", 1000, "o");
  struct Case {
    const char* name;
    U64 bus;
    U64 len;
  };
  // The block covers a to a + 999, so the second row reaches one byte too far. In the third, start
  // plus length wraps in 64 bits to a, which a plain comparison of the end would accept.
  const Case cases[] = {
      {"below every block", a - 1, 1},
      {"past the end", a + 999, 2},
      {"length wraps", a + 1, ~U64{0}},
      {"zero bus address", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(allocator_.hostAddress(c.bus, c.len), nullptr);
  }
}

TEST_F(DmaAllocatorTest, SameNameGivesTheSameBlockWithItsContent) {
  const U32 a = dmamem_alloc_func("shadow", 64, "o");
  std::memset(dmamem_map("shadow", 1, 0, 0), 0x11, 64);
  // A smaller request for a known name gets the existing block, while 65 bytes exceed its 64 and
  // give zero instead of moving or replacing it.
  EXPECT_EQ(dmamem_alloc_func("shadow", 32, "o"), a);
  EXPECT_EQ(static_cast<U8*>(dmamem_map("shadow", 1, 0, 0))[63], 0x11);
  EXPECT_EQ(dmamem_alloc_func("shadow", 65, "o"), 0u);
  EXPECT_EQ(allocator_.blockCount(), 1u);
}

TEST_F(DmaAllocatorTest, FailedAllocationGivesZero) {
  EXPECT_EQ(dmamem_alloc_func("empty", 0, "o"), 0u);
  // A block of 2^32 bytes cannot lie behind a nonzero 32-bit bus address.
  EXPECT_EQ(dmamem_alloc_func("huge", U64{1} << 32, "o"), 0u);
  allocator_.allocFailsIs("second", true);
  EXPECT_NE(dmamem_alloc_func("first", 16, "o"), 0u);
  EXPECT_EQ(dmamem_alloc_func("second", 16, "o"), 0u);
  allocator_.allocFailsIs("second", false);
  EXPECT_NE(dmamem_alloc_func("second", 16, "o"), 0u);
  allocator_.allocFailsIs(true);
  EXPECT_EQ(dmamem_alloc_func("third", 16, "o"), 0u);
  // Only "first" and "second" exist; the failed calls leave no block behind.
  EXPECT_EQ(allocator_.blockCount(), 2u);
}

TEST(DmaAllocatorScope, BlocksOfAScopeStayInItsAllocator) {
  DmaMem::DmaAllocator* outer = DmaMem::dmaAllocator();
  {
    DmaMem::DmaAllocator inner;
    DmaMem::DmaAllocatorScope scope(inner);
    EXPECT_NE(dmamem_alloc_func("scoped", 16, "o"), 0u);
    EXPECT_EQ(inner.blockCount(), 1u);
  }
  // Leaving the scope makes the previous allocator current again.
  EXPECT_EQ(DmaMem::dmaAllocator(), outer);
  EXPECT_EQ(outer->block("scoped"), nullptr);
}

}  // namespace
