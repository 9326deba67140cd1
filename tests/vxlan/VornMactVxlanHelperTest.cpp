/*
 * Checks how the VXLAN helper builds, wires and releases its children. The tests make a helper
 * from a world of inputs and compare the trace lines of its start-up, the exact inputs each state
 * machine received, and the order in which the children are released. They also cover repeated
 * calls of the creators, a missing tunnel entry and map entries left from an earlier run. What the
 * machines do with their inputs is not tested here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "tests/vxlan/TraceSequence.h"
#include "tests/vxlan/VxlanWorld.h"
#include "vxlan/VornMactVxlanHelper.h"

namespace Hardware::VornMact {
namespace {

using Strings = std::vector<std::string>;

// The recorder takes both facilities into one list, so the order of lines holds across them. Level
// 5 sets the mask (2 << 5) - 1 = 63, which is levels 0 to 5. The initializedIs lines come after
// the last of the six creation lines, so no machine is marked while another is still to be made.
TEST(VornMactVxlanHelper, StartUpMakesTheChildrenInOrderAndMarksFourMachinesOnceAllSixExist) {
  VxlanWorld w;
  TraceSequence trace({"IxoVxlan", "VornMactVxlan"}, 5);
  const Qor::Ptr<VornMactVxlanHelper> h = w.helper();
  const Strings expected{
      "VornMactVxlanHelper::handleInitialized",
      "IxoVxlanInfo vxlanInfo made",
      "Ixo::VXLAN::VtepConfigDir vtepConfigDir made",
      "Ixo::VXLAN::VtepStatusDir vtepStatusDir made",
      "Ixo::VXLAN::VtepGroupConfigDir vtepGroupConfigDir made",
      "Ixo::VXLAN::VtepGroupStatusDir vtepGroupStatusDir made",
      "IxoHelperVni ixoVxlanVniHelper made",
      "IxoHelperVniSm made",
      "IxoHelperVtep ixoVtepHelper made",
      "VornMactHelperVtepSm::handleInitialized",
      "VornMactHelperVtepSm::handleHwInitConfig hwInit config 0",
      "VornMactHelperVtepSm::handleHwCleanupConfig hwCleanup config 0",
      "VxlanMacAddrSm::VxlanMacAddrSmIs",
      "VxlanBumStatusSm::VxlanBumStatusSmIs",
      "VxlanControllerMacAddrSm::VxlanControllerMacAddrSmIs",
      "VxlanCentralSm::VxlanCentralSmIs",
      "VniSm::VniSmIs",
      "VtepSm::VtepSmIs",
      "VniSm::initializedIs true",
      "VxlanMacAddrSm::initializedIs true",
      "VtepSm::initializedIs true",
      "VxlanCentralSm::initializedIs true",
  };
  EXPECT_EQ(trace.lines(), expected);
  EXPECT_TRUE(h->initialized());
  // These two machines are made but not marked by the helper, which is why the trace above holds
  // four initializedIs lines for six machines.
  EXPECT_FALSE(h->ixoVxlanControllerMacAddrSm()->initialized());
  EXPECT_FALSE(h->ixoVxlanBumStatusSm()->initialized());
  // The clean-up acknowledged at construction asks for learning.
  EXPECT_TRUE(w.rmacLearningConfig->enabled());
}

TEST(VornMactVxlanHelper, ChildrenCarryTheirNames) {
  VxlanWorld w;
  const Qor::Ptr<VornMactVxlanHelper> h = w.helper();
  EXPECT_EQ(h->vxlanInfo()->name(), "vxlanInfo");
  EXPECT_EQ(h->vtepConfigDir()->name(), "vtepConfigDir");
  EXPECT_EQ(h->vtepStatusDir()->name(), "vtepStatusDir");
  EXPECT_EQ(h->vtepGroupConfigDir()->name(), "vtepGroupConfigDir");
  EXPECT_EQ(h->vtepGroupStatusDir()->name(), "vtepGroupStatusDir");
  EXPECT_EQ(h->ixoVniHelper()->name(), "ixoVxlanVniHelper");
  EXPECT_EQ(h->ixoVtepHelper()->name(), "ixoVtepHelper");
}

// Many inputs share a type, so each machine's inputs are compared by identity and position.
TEST(VornMactVxlanHelper, EachFactoryGetsItsInputsInOrder) {
  VxlanWorld w;
  // The entries of key 2 are there to be passed over: with a second entry in each directory, the
  // comparison for the VTEP machine shows that the one of key 1 is chosen.
  w.tunnelConfigDir->entryIs(2);
  w.tunnelStatusDir->entryIs(2);
  const Qor::Ptr<Ixo::IxoTunnelConfig> tunnelConfig = w.tunnelConfigDir->entryIs(1);
  const Qor::Ptr<Ixo::IxoTunnelStatus> tunnelStatus = w.tunnelStatusDir->entryIs(1);
  const Qor::Ptr<VornMactVxlanHelper> h = w.helper();
  // Raw pointers, because the inputs are compared as tuples of addresses. Two objects of the same
  // type passed in swapped places would compile, but they would fail here.
  Vxlan::BumStatus* bum = w.vxlanHwStatusDir->bumStatus().get();
  Ixo::VXLAN::IxoVxlanInfo* info = h->vxlanInfo().get();

  EXPECT_EQ(h->vniHelperSm()->inputs(), std::tuple(h->ixoVniHelper()->config().get(), h->ixoVniHelper()->status().get(),
                                                   w.hwVniMapConfig.get(), w.hwVniMapStatus.get()));
  EXPECT_EQ(h->vtepHelperSm()->inputs(),
            std::tuple(h->ixoVtepHelper().get(), w.rmacLearningConfig.get(), w.aclStatus.get(), w.l3Status.get()));
  EXPECT_EQ(
      h->ixoVxlanMacAddrSm()->inputs(),
      std::tuple(w.acsd.get(), info, w.vtiStatusDir.get(), h->vtepConfigDir().get(), h->vtepStatusDir().get(),
                 w.vxlanConfigDir.get(), w.vxlanStatusDir.get(), w.vxlanHwStatusDir.get(), w.remoteMacInfoDir.get(),
                 w.mlagHostTableAfterCodef.get(), w.mlagStatus.get(), h->vtepGroupConfigDir().get(),
                 h->vtepGroupStatusDir().get(), w.l2RibOutput.get(), w.swTunnelGroupIdManager.get()));
  EXPECT_EQ(h->ixoVxlanBumStatusSm()->inputs(),
            std::tuple(w.acsd.get(), info, w.l2RibFloodSet.get(), w.vtiStatusDir.get(), w.vxlanStatusDir.get(), bum));
  EXPECT_EQ(h->ixoVxlanControllerMacAddrSm()->inputs(),
            std::tuple(w.acsd.get(), info, w.vtiStatusDir.get(), w.controllerStatusBaseDir.get(),
                       w.kprStateBaseDir.get(), w.kprStateClientView.get(), w.vxlanHwStatusDir.get(),
                       w.remoteMacInfoDir.get(), w.mlagStatus.get(), w.mlagVxlanStatus.get()));
  EXPECT_EQ(h->ixoVxlanCentralSm()->inputs(), std::tuple(w.acsd.get(), info, w.vtiStatusDir.get(),
                                                         w.vxlanHwStatusDir.get(), bum, w.vxlanStatusDir.get()));
  EXPECT_EQ(h->ixoVniSm()->inputs(),
            std::tuple(w.acsd.get(), info, w.remoteMacInfoDir->vniInfo().get(), w.vtiStatusDir.get(),
                       w.vxlanHwStatusDir.get(), static_cast<const Bridging::Config*>(w.bridgingConfig.get()),
                       static_cast<IxoHelper::IxoHelperVni*>(h->ixoVniHelper().get())));
  // The tunnel pair must be the entries of key 1, and the helper and the group id manager must be
  // the same objects that other machines use, not copies.
  EXPECT_EQ(h->ixoVtepSm()->inputs(),
            std::tuple(w.acsd.get(), info, w.vtiStatusDir.get(), h->vtepConfigDir().get(), h->vtepStatusDir().get(),
                       w.vxlanHwStatusDir.get(), w.remoteMacInfoDir->vniInfo()->vtepEvent().get(), tunnelConfig.get(),
                       tunnelStatus.get(), static_cast<IxoHelper::IxoHelperVtep*>(h->ixoVtepHelper().get()),
                       w.swTunnelGroupIdManager.get()));
  // Held for the helper's life and handed to no machine.
  EXPECT_EQ(h->macTable(), w.macTable);
  EXPECT_EQ(h->evpnMacTable(), w.evpnMacTable);
}

// Both directories hold entries, but none of key 1. The machine must still be made and
// initialized, with empty references in place of a tunnel of another key.
TEST(VornMactVxlanHelper, WithoutTunnelEntryOfKeyOneTheVtepMachineGetsEmptyTunnelReferences) {
  VxlanWorld w;
  w.tunnelConfigDir->entryIs(2);
  w.tunnelStatusDir->entryIs(3);
  const Qor::Ptr<VornMactVxlanHelper> h = w.helper();
  ASSERT_TRUE(h->ixoVtepSm());
  EXPECT_FALSE(h->ixoVtepSm()->tunnelConfig());
  EXPECT_FALSE(h->ixoVtepSm()->tunnelStatus());
  EXPECT_TRUE(h->ixoVtepSm()->initialized());
}

TEST(VornMactVxlanHelper, StartUpEmptiesTheMapConfigurationOfAnEarlierRun) {
  VxlanWorld w;
  // Two entries stand in the map before the helper exists. None of the new configuration asks for
  // them, so start-up has to remove them.
  w.hwVniMapConfig->configIs({5000, 10, "Vxlan1"});
  w.hwVniMapConfig->configIs({5001, 11, "Vxlan1"});
  const Qor::Ptr<VornMactVxlanHelper> h = w.helper();
  EXPECT_TRUE(w.hwVniMapConfig->config().empty());
}

// Calling a creator again is harmless as long as nothing differs: the existing child is returned.
// A different name or a different input replaces it.
TEST(VornMactVxlanHelper, CreatorsKeepAChildOfTheSameNameOrInputs) {
  VxlanWorld w;
  const Qor::Ptr<VornMactVxlanHelper> h = w.helper();
  // These references keep the first children alive after they are replaced. Otherwise a new child
  // could be placed at the address of the old one and compare equal to it.
  const Qor::Ptr<Ixo::VXLAN::IxoVxlanInfo> info = h->vxlanInfo();
  const Qor::Ptr<Ixo::VXLAN::VniSm> vniSm = h->ixoVniSm();
  const Qor::Ptr<VornMactHelperVtepSm> vtepHelperSm = h->vtepHelperSm();
  EXPECT_EQ(h->vxlanInfoIs("vxlanInfo"), info);
  EXPECT_EQ(h->ixoVniSmIs(), vniSm);
  EXPECT_EQ(h->vtepHelperSmIs(w.rmacLearningConfig, w.aclStatus, w.l3Status), vtepHelperSm);
  // Another name, or other inputs, make a new child.
  EXPECT_NE(h->vxlanInfoIs("other"), info);
  EXPECT_NE(h->ixoVniSmIs(), vniSm);  // the VXLAN information changed
  // The same objects as before with the ACL and L3 statuses swapped. Both have the same type, so
  // this shows that inputs are compared by position.
  EXPECT_NE(h->vtepHelperSmIs(w.rmacLearningConfig, w.l3Status, w.aclStatus), vtepHelperSm);
}

// The children are released in declaration order: the machines, which only the helper holds,
// go in that order; a child that machines share goes with its last holder.
TEST(VornMactVxlanHelper, DestructionReleasesTheChildrenInDeclarationOrder) {
  VxlanWorld w;
  Qor::Ptr<VornMactVxlanHelper> h = w.helper();
  // Started after the helper is made, so the list holds no start-up lines. The world outlives the
  // helper, so its own objects are not released during the recording.
  TraceSequence trace({"IxoVxlan", "VornMactVxlan"}, 9);
  h = nullptr;
  const Strings released = trace.linesWith(" released");
  // Eight machines and the seven shared children listed below.
  ASSERT_EQ(released.size(), 15u);
  const Strings machines{
      "IxoHelperVniSm released",
      "VornMactHelperVtepSm released",
      "VxlanMacAddrSm released",
      "VxlanControllerMacAddrSm released",
      "VxlanBumStatusSm released",
      "VxlanCentralSm released",
      "VniSm released",
      "VtepSm released",
  };
  // Keeps the machine lines in the order they were recorded. The shared children come in between,
  // at places that depend on who holds them, so they are checked separately.
  Strings machineLines;
  for (const std::string& l : released) {
    if (std::find(machines.begin(), machines.end(), l) != machines.end()) machineLines.push_back(l);
  }
  EXPECT_EQ(machineLines, machines);
  // Gives the position of a line, or the size of the list, 15, when the line is missing.
  const auto at = [&](const std::string& line) {
    return std::find(released.begin(), released.end(), line) - released.begin();
  };
  struct Shared {
    const char* child;
    const char* lastHolder;
  };
  // The last holder follows from the inputs and the declaration order. The VXLAN information is an
  // input of six machines, and VtepSm is the last of them to go. The group directories are inputs
  // of VxlanMacAddrSm alone, so they can go as soon as it does.
  for (const Shared& s :
       {Shared{"IxoVxlanInfo vxlanInfo released", "VtepSm released"},
        Shared{"Ixo::VXLAN::VtepConfigDir vtepConfigDir released", "VtepSm released"},
        Shared{"Ixo::VXLAN::VtepStatusDir vtepStatusDir released", "VtepSm released"},
        Shared{"Ixo::VXLAN::VtepGroupConfigDir vtepGroupConfigDir released", "VxlanMacAddrSm released"},
        Shared{"Ixo::VXLAN::VtepGroupStatusDir vtepGroupStatusDir released", "VxlanMacAddrSm released"},
        Shared{"IxoHelperVni ixoVxlanVniHelper released", "VniSm released"},
        Shared{"IxoHelperVtep ixoVtepHelper released", "VtepSm released"}}) {
    SCOPED_TRACE(s.child);
    EXPECT_GT(at(s.child), at(s.lastHolder));
    // A missing child would have position 15 and pass the check above, so its presence is checked
    // too.
    EXPECT_LT(at(s.child), static_cast<std::ptrdiff_t>(released.size()));
  }
}

}  // namespace
}  // namespace Hardware::VornMact
