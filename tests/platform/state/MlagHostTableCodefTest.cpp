/*
 * Checks how one MLAG host table is kept equal to another: the flag given at creation decides
 * whether the first copy is made at once or at the next turn of the activity manager, and later
 * changes follow.
 */
#include <gtest/gtest.h>

#include "platform/qor/ActivityManager.h"
#include "platform/state/MlagHostTableCodef.h"

namespace {

// The interface is not part of the key, so lookups below can pass any name.
Mlag::HostEntry host(U8 last, const char* intf) {
  return Mlag::HostEntry{{10, Ovix::EthAddr(0, 0, 0, 0, 0, last)}, Ovix::IntfId(intf), Bridging::EntryType::peerDynamic};
}

TEST(MlagHostTableCodef, WithoutInitialSyncTheFirstCopyWaitsForTheNextTurnThenChangesFollow) {
  auto in = Qor::makePtr<Mlag::HostTable>("in");
  auto out = Qor::makePtr<Mlag::HostTable>("out");
  in->hostEntryIs(host(1, "Ethernet1"));
  out->hostEntryIs(host(9, "Ethernet9"));  // stale
  auto codef = Mlag::HostTableCodef::HostTableCodefIs(in, out, Qor::activityManager()->clock(), false);
  in->hostEntryIs(host(2, "Ethernet2"));
  // The one entry is still the stale host 9.
  EXPECT_EQ(out->hostEntry().size(), 1u);
  Qor::activityManager()->runUntilIdle();
  EXPECT_EQ(out->hostEntry(host(1, "").key), host(1, "Ethernet1"));
  EXPECT_EQ(out->hostEntry(host(2, "").key), host(2, "Ethernet2"));
  EXPECT_FALSE(out->hostEntry().contains(host(9, "").key));
  in->hostEntryIs(host(1, "Ethernet5"));
  in->hostEntryDel(host(2, "").key);
  // Once the first copy is made, changes come through without another run.
  EXPECT_EQ(out->hostEntry(host(1, "").key), host(1, "Ethernet5"));
  EXPECT_EQ(out->hostEntry().size(), 1u);
}

TEST(MlagHostTableCodef, WithInitialSyncTheCopyIsThereAtOnce) {
  auto in = Qor::makePtr<Mlag::HostTable>("in");
  auto out = Qor::makePtr<Mlag::HostTable>("out");
  in->hostEntryIs(host(1, "Ethernet1"));
  auto codef = Mlag::HostTableCodef::HostTableCodefIs(in, out, Qor::activityManager()->clock(), true);
  EXPECT_EQ(out->hostEntry(host(1, "").key), host(1, "Ethernet1"));
}

}  // namespace
