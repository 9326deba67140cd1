/*
 * Covers the next-hop map and the request counter of the VTEP helper with a reactor that logs what
 * it is told. Setters notify only when a value changes, whereas the explicit notify call does so
 * with no change at all.
 */
#include "platform/ixo/IxoHelperVtep.h"

#include <gtest/gtest.h>

#include <vector>

namespace IxoHelper {
namespace {

class NextHopRecorder : public Qor::Reactor<IxoHelperVtep> {
 public:
  explicit NextHopRecorder(const Qor::Ptr<IxoHelperVtep>& h) : Qor::Reactor<IxoHelperVtep>(nullptr, h) {}
  void onNextHopIdToTunnelIdMap(Ixo::IxoNextHopId nh) override { nextHops.push_back(nh.value()); }
  void onHwInitConfig() override { ++hwInitConfigs; }
  std::vector<U32> nextHops;
  int hwInitConfigs = 0;
};

TEST(IxoHelperVtep, NextHopToTunnelMapReadsAbsentAsNoneAndTellsEachChangedNextHop) {
  const Qor::Ptr<IxoHelperVtep> h = Qor::makePtr<IxoHelperVtep>("vtep");
  NextHopRecorder recorder(h);
  EXPECT_EQ(h->nextHopIdToTunnelIdMap(0x100), nullptr);
  h->nextHopIdToTunnelIdMapIs(0x100, 7);
  h->nextHopIdToTunnelIdMapIs(0x100, 7);  // unchanged
  h->nextHopIdToTunnelIdMapIs(0x200, 8);
  ASSERT_NE(h->nextHopIdToTunnelIdMap(0x100), nullptr);
  EXPECT_EQ(*h->nextHopIdToTunnelIdMap(0x100), 7u);
  h->nextHopIdToTunnelIdMapNotify(0x200);
  h->nextHopIdToTunnelIdMapDel(Ixo::IxoNextHopId(0x100));
  // With 0x100 gone, begin() is the entry for 0x200, and removal by iterator notifies just as
  // removal by key does.
  h->nextHopIdToTunnelIdMapDel(h->nextHopIdToTunnelIdMap().begin());
  h->nextHopIdToTunnelIdMapDel(h->nextHopIdToTunnelIdMap().end());  // nothing left to remove
  EXPECT_TRUE(h->nextHopIdToTunnelIdMap().empty());
  // Two first writes, one explicit notify and two removals make five; the repeated write of 7 and
  // the removal at end() add none.
  EXPECT_EQ(recorder.nextHops, (std::vector<U32>{0x100, 0x200, 0x200, 0x100, 0x200}));
}

TEST(IxoHelperVtep, RequestCountersCountAndTellOnlyOnAChange) {
  const Qor::Ptr<IxoHelperVtep> h = Qor::makePtr<IxoHelperVtep>("vtep");
  NextHopRecorder recorder(h);
  h->hwInitConfigInc();
  h->hwInitConfigInc();
  // Two increments already brought the counter to 2, so this changes nothing and the reactor stays
  // at two calls.
  h->hwInitConfigIs(2);
  EXPECT_EQ(h->hwInitConfig(), 2u);
  EXPECT_EQ(recorder.hwInitConfigs, 2);
  EXPECT_FALSE(h->useUniqGenId());
  EXPECT_EQ(h->getMaxRemoteVteps(), 0u);
}

}  // namespace
}  // namespace IxoHelper
