// The VXLAN helper against the simulated chip side, which answers the VLAN-to-VNI map and the
// learning configuration at a later turn of the loop.
#include <gtest/gtest.h>

#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimVxlanChip.h"
#include "tests/vxlan/VxlanWorld.h"

namespace Hardware::VornMact {
namespace {

using Bridging::VlanId;
using IxoHelper::IxoHelperVniStatusEntry;
using IxoHelper::VlanVniMapConfigAction;

struct SimVxlanWorld : VxlanWorld {
  Qor::Ptr<VornMactVxlanHelper> h = helper();
  Qor::Ptr<Sim::SimVxlanChip> chip = Sim::SimVxlanChip::SimVxlanChipIs(
      Qor::activityManager()->clock(), hwVniMapConfig, hwVniMapStatus, rmacLearningConfig, aclStatus, l3Status);

  void run() { Qor::activityManager()->runUntilIdle(); }
  IxoHelper::IxoHelperVniConfig& helperConfig() const { return *h->ixoVniHelper()->config(); }
  const IxoHelperVniStatusEntry* helperStatus(U16 vlan) const {
    return h->ixoVniHelper()->status()->statusEntry(VlanId(vlan));
  }
};

TEST(VxlanHelperSim, AMappingRequestedByTheHelperConfigurationReachesTheChipAndComesBackAsStatusZero) {
  SimVxlanWorld w;
  w.helperConfig().configEntryIs({VlanId(10), 10010, "Vxlan1", VlanVniMapConfigAction::vlanVniMapAdd});
  ASSERT_NE(w.hwVniMapConfig->config(VlanId(10)), nullptr);
  EXPECT_EQ(w.helperStatus(10), nullptr);  // the chip answers at a later turn
  w.run();
  EXPECT_TRUE(w.hwVniMapStatus->hasStatus(VlanId(10)));
  ASSERT_NE(w.helperStatus(10), nullptr);
  EXPECT_EQ(*w.helperStatus(10),
            (IxoHelperVniStatusEntry{VlanId(10), 10010, "Vxlan1", IxoTypes::TableAddStatus::added}));

  // Re-mapped: the chip answers 0 again, which changes nothing in its status, and the helper
  // status still follows the new VNI.
  w.helperConfig().configEntryIs({VlanId(10), 20020, "Vxlan1", VlanVniMapConfigAction::vlanVniMapAdd});
  w.run();
  ASSERT_NE(w.helperStatus(10), nullptr);
  EXPECT_EQ(w.helperStatus(10)->vni, 20020u);

  // Removed: the helper status stays until the chip's status goes.
  w.helperConfig().configEntryDel(VlanId(10));
  EXPECT_EQ(w.hwVniMapConfig->config(VlanId(10)), nullptr);
  EXPECT_NE(w.helperStatus(10), nullptr);
  w.run();
  EXPECT_FALSE(w.hwVniMapStatus->hasStatus(VlanId(10)));
  EXPECT_EQ(w.helperStatus(10), nullptr);
}

TEST(VxlanHelperSim, LearningRequestsAreAcknowledgedOnceTheChipSideFollows) {
  SimVxlanWorld w;
  w.run();  // the chip side takes the learning the start-up's clean-up asked for
  EXPECT_TRUE(w.aclStatus->enabled());
  EXPECT_TRUE(w.l3Status->enabled());
  const Qor::Ptr<VornMactIxoHelperVtep>& vtep = w.h->ixoVtepHelper();

  vtep->dataPathLearningDisableConfigInc();
  EXPECT_FALSE(w.rmacLearningConfig->enabled());
  EXPECT_EQ(vtep->dataPathLearningDisableStatus(), 0u);
  w.run();
  EXPECT_EQ(vtep->dataPathLearningDisableStatus(), 1u);

  vtep->dataPathLearningEnableConfigInc();
  EXPECT_EQ(vtep->dataPathLearningEnableStatus(), 0u);
  w.run();
  EXPECT_EQ(vtep->dataPathLearningEnableStatus(), 1u);
  EXPECT_TRUE(w.l3Status->enabled());
}

}  // namespace
}  // namespace Hardware::VornMact
