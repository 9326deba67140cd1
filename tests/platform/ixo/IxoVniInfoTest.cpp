/*
 * Checks a two-level map from VTI to per-VLAN entries, with a reactor that records each
 * notification. Looking up an absent entry gives a default VniEntry, not an error.
 */
#include "platform/ixo/IxoVniInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace Ixo::VXLAN {
namespace {

class VniMapRecorder : public Qor::Reactor<IxoVniInfo> {
 public:
  explicit VniMapRecorder(const Qor::Ptr<IxoVniInfo>& info) : Qor::Reactor<IxoVniInfo>(nullptr, info) {}
  void onVniMap(const Ovix::IntfId& vti) override { vtis.push_back(vti); }
  std::vector<Ovix::IntfId> vtis;
};

TEST(IxoVniInfo, PerVlanEntriesOfAVtiAreWrittenAndRemovedOneByOne) {
  const Qor::Ptr<IxoVniInfo> info = Qor::makePtr<IxoVniInfo>("vniInfo");
  VniMapRecorder recorder(info);
  info->vniEntryIs("Vxlan1", {10010, 10, "Vxlan1"});
  info->vniEntryIs("Vxlan1", {10020, 20, "Vxlan1"});
  info->vniEntryIs("Vxlan1", {10020, 20, "Vxlan1"});  // the same again tells nobody
  EXPECT_EQ(info->vniEntry("Vxlan1", 10), (VniEntry{10010, 10, "Vxlan1"}));
  EXPECT_EQ(info->vniEntry("Vxlan1", 30), VniEntry{});
  EXPECT_EQ(info->vniEntry("Vxlan2", 10), VniEntry{});
  info->vniEntryDel("Vxlan1", 10);
  EXPECT_EQ(info->vniEntry("Vxlan1", 10), VniEntry{});
  info->vniEntryDel("Vxlan1", 10);  // absent: tells nobody
  EXPECT_NE(info->vniMap("Vxlan1"), nullptr);
  // VLAN 20 is the last entry left, so removing it drops the whole map of the VTI, which outlived
  // the removal of VLAN 10.
  info->vniEntryDel("Vxlan1", 20);
  EXPECT_EQ(info->vniMap("Vxlan1"), nullptr);
  // Two new entries and two real removals give four notifications.
  EXPECT_EQ(recorder.vtis.size(), 4u);
}

}  // namespace
}  // namespace Ixo::VXLAN
