/*
 * Checks VornMactInfo as a plain value: its defaults, equality, ordering and text form.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "agent/VornMactInfo.h"

namespace {

using Hardware::VornMact::VornMactInfo;

// The second check differs in the simulation flag alone, so equality has to include it.
TEST(VornMactInfo, DefaultIsZeroAddressesNotSimulated2048EntriesAChunkNoChunks) {
  const VornMactInfo info;
  EXPECT_EQ(info, (VornMactInfo{0, 0, false, 2048, 0}));
  EXPECT_NE(info, (VornMactInfo{0, 0, true, 2048, 0}));
}

TEST(VornMactInfo, OrdersFieldByFieldWithTheMappedAddressAsOneNumber) {
  struct Case {
    const char* name;
    VornMactInfo lower;
    VornMactInfo higher;
  };
  // Later fields are mostly set to point the other way, so only the first differing field can
  // decide. In the third row the low 32 bits alone would reverse the order: 0xFFFFFFFF against 0.
  const Case cases[] = {
      {"chunks alone", {1, 2, false, 2048, 128}, {1, 2, false, 2048, 384}},
      {"bus address before the rest", {1, 0xFFFFFFFFFFULL, true, 4096, 384}, {2, 0, false, 1, 0}},
      {"mapped address above 32 bits", {1, 0xFFFFFFFFULL, true, 2048, 0}, {1, 0x100000000ULL, false, 2048, 0}},
      {"simulation before chunk size", {1, 2, false, 9999, 0}, {1, 2, true, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(c.lower, c.higher);
    EXPECT_FALSE(c.higher < c.lower);
  }
}

// Both addresses are printed in decimal: 0x7f0000001000 becomes 139637976731648.
TEST(VornMactInfo, TextFormNamesTheTypeAndEveryField) {
  std::ostringstream s;
  s << VornMactInfo{268435456, 0x7f0000001000ULL, true, 1024, 384};
  EXPECT_EQ(s.str(),
            "Value('Hardware::VornMact::VornMactInfo', ** {'paMacTable': 268435456, 'vaMacTable': 139637976731648, "
            "'simulation': true, 'hwTableChunkSize': 1024, 'dmaMemChunks': 384})");
}

}  // namespace
