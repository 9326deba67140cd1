#include <gtest/gtest.h>

#include "platform/ovix/EthAddr.h"

namespace {

using Ovix::EthAddr;

// The compile-time forms, against which the run-time ones are checked below.
static_assert(EthAddr(0x00, 0x1c, 0x73, 0xa0, 0x0f, 0xf0).toU64() == 0x001c73a00ff0ULL);
static_assert(EthAddr(1, 2, 3, 4, 5, 6) == EthAddr::fromU64(0x010203040506ULL));
static_assert(!(EthAddr(1, 2, 3, 4, 5, 6) == EthAddr(1, 2, 3, 4, 5, 7)));

// Each byte, and each bit of it, alone tells two addresses apart and lands in its own place of
// the 48-bit value, first byte highest.
TEST(EthAddr, EachBitOfEachByteSeparatesAddressesAndItsValue) {
  const EthAddr base(0x00, 0x1c, 0x73, 0xa0, 0x0f, 0xf0);
  for (int i = 0; i < 6; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE(testing::Message() << "byte " << i << " bit " << bit);
      U8 b[6];
      for (int k = 0; k < 6; ++k) b[k] = base.byte(k);
      b[i] = static_cast<U8>(b[i] ^ (1U << bit));
      const EthAddr other(b[0], b[1], b[2], b[3], b[4], b[5]);
      EXPECT_FALSE(base == other);
      EXPECT_TRUE(base != other);
      EXPECT_TRUE(other == EthAddr(b[0], b[1], b[2], b[3], b[4], b[5]));
      U64 oracle = 0;
      for (int k = 0; k < 6; ++k) oracle = (oracle << 8) | b[k];
      EXPECT_EQ(other.toU64(), oracle);
      EXPECT_EQ(other.toU64() ^ base.toU64(), U64{1} << (8 * (5 - i) + bit));
      EXPECT_EQ(EthAddr::fromU64(oracle), other);
    }
  }
  EXPECT_EQ(EthAddr(0xff, 0xff, 0xff, 0xff, 0xff, 0xff).toU64(), 0xffffffffffffULL);
  EXPECT_TRUE(EthAddr().isZero());
}

}  // namespace
