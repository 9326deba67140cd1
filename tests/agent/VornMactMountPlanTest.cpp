/*
 * Pins down what the agent mounts: the path, type and mode of each mount, their order, and when
 * the group closes and completes. One expected table is compared with the mounts doInit really
 * requests, while other tests read kMountPlan directly for write modes, path forming and type
 * names. The LAG mounter adds a mount of its own that is not a plan row, so positions in the two
 * tables differ after row 44. Completion is a separate step, reached only by running the loop.
 */
#include <gtest/gtest.h>

#include <set>

#include "agent/VornMactMountPlan.h"
#include "platform/qor/TypeRegistry.h"
#include "tests/agent/AgentWorld.h"

namespace {

using AgentTest::AgentWorld;
using AgentTest::WorldConfig;

// One requested mount. Counting from 1, entries 1 to 44 of the table below have the number of
// their plan row; entry 45 belongs to the LAG mounter, so each later entry is one ahead. The
// maclearning path, for example, is entry 46 but plan row 45.
struct ExpectedMount {
  const char* path;
  const char* typeName;
  const char* mode;
};

// The plan as an agent in cell "cell/3" with cell id 3 mounts it; the LAG mounter's mount
// follows row 44.
const ExpectedMount kExpected[] = {
    {"bridging/config", "Bridging::Config", "r"},
    {"bridging/status", "Bridging::Status", "w"},
    {"bridging/flush", "Bridging::HostTableFlushRequestDir", "w"},
    {"interface/config/eth/phy/slice", "Qor::Dir", "ri"},
    {"interface/config/eth/phy/all", "Interface::AllEthPhyIntfConfigDir", "r"},
    {"interface/status/eth/phy/slice", "Qor::Dir", "ri"},
    {"interface/status/eth/phy/all", "Interface::AllEthPhyIntfStatusDir", "r"},
    {"mlag/hostTable", "Mlag::HostTable", "r"},
    {"mlag/status", "Mlag::Status", "r"},
    {"interface/status/eth/lag", "Interface::EthLagIntfStatusDir", "r"},
    {"interface/status/eth/intf", "Interface::EthIntfStatusDir", "r"},
    {"interface/status/eth/vlan", "Interface::VlanIntfStatusDir", "r"},
    {"hardware/vorn/mact/hostFlushRequest", "Hardware::VornMact::HostFlushRequestDir", "r"},
    {"hardware/vorn/mact/hostFlushReport", "Hardware::VornMact::HostFlushReportDir", "w"},
    {"hardware/vorn/routerMacDir", "Qor::Dir", "ri"},
    {"cell/3/hardware/schanAccel/coprocessor/vornaccel", "SchanAccel::CoprocessorStatus", "r"},
    {"cell/3/hardware/pciDeviceStatusDir", "Hardware::PciDeviceStatusDir", "r"},
    {"hardware/vorn/system/config/cli", "Hardware::Vorn::CliConfig", "r"},
    {"hardware/vorn/system/status/vorn", "Hardware::Vorn::Status", "r"},
    {"routing/routingInfo/status", "Routing::RoutingInfo", "r"},
    {"routing6/routingInfo/status", "Routing6::RoutingInfo", "r"},
    {"ip/status", "Ip::Status", "r"},
    {"ip6/status", "Ip6::Status", "r"},
    {"routing/fhrp/vrMacStatus", "Routing::Fhrp::VirtualRouterMacStatus", "r"},
    {"interface/status/all", "Interface::AllIntfStatusDir", "r"},
    {"cell/3/interface/status/local", "Interface::AllIntfStatusLocalDir", "r"},
    {"interface/config/eth/vlan", "Interface::VlanIntfConfigDir", "r"},
    {"cell/3/agent/commandRequest/config/VornMact", "Qor::Dir", "ri"},
    {"cell/3/agent/commandRequest/status/VornMact", "Agent::AgentCommandRequestStatus", "fw"},
    {"vxlan/config", "Vxlan::VxlanConfigDir", "r"},
    {"interface/status/eth/vxlan", "Vxlan::VtiStatusDir", "r"},
    {"vxlan/hardware/status", "Vxlan::VxlanHwStatusDir", "w"},
    {"vxlan/status", "Vxlan::VxlanStatusDir", "r"},
    {"vxlan/input/macaddr/IpRib", "Bridging::RemoteMacTable", "rc"},
    {"hardware/ixo/tunnel/config", "Ixo::IxoTunnelConfigDir", "w"},
    {"hardware/ixo/tunnel/status", "Ixo::IxoTunnelStatusDir", "r"},
    {"hardware/vorn/tunnel/vxlan/vni/config", "Hardware::Vorn::VlanToVniMapConfig", "w"},
    {"hardware/vorn/tunnel/vxlan/vni/status", "Hardware::Vorn::VlanToVniMapStatus", "r"},
    {"hardware/vorn/tunnel/vxlan/rmacLearningConfig", "Hardware::VornMact::DataPlaneRemoteMacLearningConfig", "wc"},
    {"hardware/vorn/tunnel/vxlan/rmacLearningVornAclStatus", "Hardware::VornMact::DataPlaneRemoteMacLearningStatus",
     "r"},
    {"hardware/vorn/tunnel/vxlan/rmacLearningVornL3Status", "Hardware::VornMact::DataPlaneRemoteMacLearningStatus",
     "r"},
    {"vxlancontroller/version2/vni", "Qor::Dir", "ri"},
    {"hardware/vorn/interrupt/fap", "Vorn::Interrupts::VornInterruptStatus", "ri"},
    {"bfd/status/peer", "Bfd::StatusPeer", "r"},
    {Ixo::LagMounter::kLagInputDevNamePath, "Qor::Dir", "r"},
    {"hardware/vorn/feature/config/maclearning", "Hardware::Vorn::Feature::MacLearning", "w"},
    {"vxlancontroller/version2/kprState", "Qor::Dir", "ri"},
    {"vxlan/version2/kprStateClientView", "VxlanController::KprStateClientViewV2", "w"},
    {"mlag/vxlan/status", "Mlag::VxlanStatus", "r"},
    {"fastserverfailover/status", "FastServerFailover::Status", "r"},
    {"cell/3/stage/switchover/config/inputDir/MactAgent", "Stage::AgentConfig", "wcf"},
    {"zup/hardware/status", "Zup::ZupStatus", "r"},
    {"bridging/l2Rib/inputDir", "Qor::Dir", "w"},
    {"bridging/l2Rib/floodOutput", "L2Rib::FloodSetOutput", "r"},
};

// Runs doInit without the loop, so the returned group is complete in its list of mounts but still
// in progress. The size is checked with EXPECT because ASSERT cannot be used in a function that
// returns a value.
Qor::Ptr<Lodex::MountGroup> initAgent(AgentWorld& w) {
  w.makeAgent()->doInit();
  EXPECT_EQ(w.em->mountGroups().size(), 1u);
  return w.em->mountGroups().front();
}

TEST(VornMactMountPlan, DoInitMountsEveryRowInOrderWithTheLagMounterAfterRow44AndClosesOnce) {
  AgentWorld w(WorldConfig{.cellPath = "cell/3", .cellId = 3});
  const auto group = initAgent(w);
  const auto& mounts = group->mounts();
  // Has to be fatal: the loop below indexes kExpected by the mounts' positions and would run past
  // its end if there were more mounts than entries.
  ASSERT_EQ(mounts.size(), std::size(kExpected));
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(mounts[i], Lodex::Mount(kExpected[i].path, kExpected[i].typeName, kExpected[i].mode));
  }
  EXPECT_TRUE(group->closed());
  // The LAG mounter adds to the same group, so the group may be closed only after all rows and
  // that extra mount are in; a single close shows that neither part closes it for itself.
  EXPECT_EQ(group->closeCount(), 1u);
  EXPECT_EQ(group->tag(), "");
  EXPECT_EQ(group->timeout(), 0.0);
  // The group completes at a later turn, not inside doInit.
  EXPECT_EQ(group->status(), Lodex::mountInProgress_);
  EXPECT_FALSE(w.agent->agentSm());
}

// Lists the rows whose entities the agent may change, whatever other letters the mode has: row 29
// is fw, row 39 is wc and row 50 is wcf. The set is compared as a whole, so a row that gains or
// loses write access fails as well.
TEST(VornMactMountPlan, TheRowsMountedForWritingAreExactlyThoseWithW) {
  std::set<std::size_t> writing;
  for (std::size_t row = 1; row <= Hardware::VornMact::kMountRows; ++row) {
    // Only the mode matters to isWrite, so path and type are dummies. Rows count from 1 and the
    // array from 0, hence row - 1.
    if (Lodex::Mount("p", "t", Hardware::VornMact::kMountPlan[row - 1].mode).isWrite()) writing.insert(row);
  }
  EXPECT_EQ(writing, (std::set<std::size_t>{2, 3, 14, 29, 32, 35, 37, 39, 45, 47, 50, 52}));
}

// The cell path and the cell id are independent inputs: row 26 is built from the path and row 17
// from the id. Nothing is normalised, so "cell/2/" followed by "/interface/status/local" keeps
// both slashes, and an empty path leaves a leading one.
TEST(VornMactMountPlan, CellPathAndCellIdFormPathsAsGiven) {
  struct Case {
    const char* name;
    std::string cellPath;
    U16 cellId;
    std::string localPath;  // row 26
    std::string pciPath;    // row 17
  };
  const Case cases[] = {
      {"empty cell path keeps the leading slash", "", 1, "/interface/status/local", "cell/1/hardware/pciDeviceStatusDir"},
      {"trailing slash is kept", "cell/2/", 2, "cell/2//interface/status/local", "cell/2/hardware/pciDeviceStatusDir"},
      {"cell id 0", "c", 0, "c/interface/status/local", "cell/0/hardware/pciDeviceStatusDir"},
      {"largest cell id in decimal", "c", 65535, "c/interface/status/local", "cell/65535/hardware/pciDeviceStatusDir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Index 25 is row 26 and index 16 is row 17; inserting a plan row before them shifts both.
    EXPECT_EQ(Hardware::VornMact::mountPath(Hardware::VornMact::kMountPlan[25], c.cellPath, c.cellId), c.localPath);
    EXPECT_EQ(Hardware::VornMact::mountPath(Hardware::VornMact::kMountPlan[16], c.cellPath, c.cellId), c.pciPath);
  }
}

// A type name the database does not know fails the whole group; every row must name a
// registered type whose entities report that type name.
TEST(VornMactMountPlan, EveryTypeNameMakesAnEntityOfThatType) {
  // Needed for its constructor, which registers the state types that newEntityOfType looks up by
  // name. No agent is made.
  AgentTest::AgentWorld w;
  for (const auto& row : Hardware::VornMact::kMountPlan) {
    SCOPED_TRACE(row.typeName);
    const Qor::Ptr<Qor::PtrInterface> made = Qor::newEntityOfType(row.typeName, "x");
    ASSERT_TRUE(made);
    // Compares the text of the names, since the two strings need not share an address.
    EXPECT_STREQ(made->fwkType(), row.typeName);
  }
}

// The world provides just a few entities; the mounts create the rest, so the whole group can
// succeed.
TEST(VornMactMountPlan, MountsCompleteAtTheNextTurnWithSuccessAndCreateTheAgentSm) {
  AgentWorld w;
  const auto group = initAgent(w);
  // Exactly one turn, not runUntilIdle, which would also accept a group that completes several
  // turns later.
  Qor::activityManager()->runTurn();
  EXPECT_EQ(group->status(), Lodex::mountSuccess_);
  EXPECT_TRUE(group->failedPaths().empty());
  EXPECT_TRUE(w.agent->agentSm());
  EXPECT_TRUE(w.agent->lagMounter()->mountsComplete());
}

}  // namespace
