// A vector on the huge-page allocator keeps its contents as it grows from a heap block to
// blocks on 2 MB boundaries, which the huge-page advice needs.
#include "platform/qor/HugePageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/qor/Types.h"

namespace {

TEST(HugePageAllocator, AVectorGrowingPastTwoMegabytesKeepsItsContentsOnHugePageBoundaries) {
  std::vector<U32, Qor::HugePageAllocator<U32>> v;
  for (U32 i = 0; i < (U32{3} << 20); ++i) {
    v.push_back(i * 7);
    if (v.size() * sizeof(U32) >= Qor::HugePageAllocator<U32>::kHugePage) {
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % Qor::HugePageAllocator<U32>::kHugePage, 0u)
          << "at " << v.size();
    }
  }
  for (U32 i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], i * 7) << "at " << i;
  v.resize(10);
  v.shrink_to_fit();
  EXPECT_EQ(v.back(), 63u);
}

}  // namespace
