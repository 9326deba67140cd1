// The simulated chip side of the VXLAN configuration, on its own.
#include <gtest/gtest.h>

#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimVxlanChip.h"

namespace {

using Bridging::VlanId;
using Hardware::VornMact::DataPlaneRemoteMacLearningConfig;
using Hardware::VornMact::DataPlaneRemoteMacLearningStatus;

// The test writes mapConfig and learning, and the simulated chip answers in mapStatus, acl and l3.
// No chip exists until chip() is called, so a test can first put in place the state that the chip
// finds at its creation.
struct ChipWorld {
  Qor::Ptr<Hardware::Vorn::VlanToVniMapConfig> mapConfig = Qor::makePtr<Hardware::Vorn::VlanToVniMapConfig>("c");
  Qor::Ptr<Hardware::Vorn::VlanToVniMapStatus> mapStatus = Qor::makePtr<Hardware::Vorn::VlanToVniMapStatus>("s");
  Qor::Ptr<DataPlaneRemoteMacLearningConfig> learning = Qor::makePtr<DataPlaneRemoteMacLearningConfig>("l");
  Qor::Ptr<DataPlaneRemoteMacLearningStatus> acl = Qor::makePtr<DataPlaneRemoteMacLearningStatus>("acl");
  Qor::Ptr<DataPlaneRemoteMacLearningStatus> l3 = Qor::makePtr<DataPlaneRemoteMacLearningStatus>("l3");
  Qor::Ptr<Sim::SimVxlanChip> chip() const {
    return Sim::SimVxlanChip::SimVxlanChipIs(Qor::activityManager()->clock(), mapConfig, mapStatus, learning, acl, l3);
  }
  static void run() { Qor::activityManager()->runUntilIdle(); }
};

TEST(SimVxlanChip, AnswersWhatTheConfigurationHoldsAtCreationAtTheNextTurn) {
  ChipWorld w;
  w.mapConfig->configIs({100, 10, "Vxlan1"});
  w.mapStatus->statusIs(VlanId(11), IxoTypes::TableAddStatus::notAdded);  // left by an earlier run
  w.learning->enabledIs(true);
  const Qor::Ptr<Sim::SimVxlanChip> chip = w.chip();
  // Creation alone writes no answer: VLAN 10 has no status and learning is still off until the
  // loop runs.
  EXPECT_FALSE(w.mapStatus->hasStatus(VlanId(10)));
  EXPECT_FALSE(w.acl->enabled());
  w.run();
  EXPECT_TRUE(w.mapStatus->hasStatus(VlanId(10)));
  EXPECT_EQ(w.mapStatus->status(VlanId(10)), IxoTypes::TableAddStatus::added);
  // VLAN 11 had a status but no configuration entry, so the first turn removes the leftover.
  EXPECT_FALSE(w.mapStatus->hasStatus(VlanId(11)));
  EXPECT_TRUE(w.acl->enabled());
  EXPECT_TRUE(w.l3->enabled());
}

TEST(SimVxlanChip, ChangesWithinOneTurnAreAnsweredOnceAsTheyStandThen) {
  ChipWorld w;
  const Qor::Ptr<Sim::SimVxlanChip> chip = w.chip();
  w.run();
  // Taken after the first run, so that the answers of the start-up turn are not counted below.
  const U64 answers = chip->mapAnswers();
  w.mapConfig->configIs({100, 10, "Vxlan1"});
  w.mapConfig->configIs({200, 10, "Vxlan1"});
  w.mapConfig->configIs({300, 12, "Vxlan1"});
  w.mapConfig->configDel(VlanId(12));
  w.learning->enabledIs(true);
  w.learning->enabledIs(false);
  w.run();
  // Four writes to the map touch two VLANs, and each VLAN is answered once: VLAN 10 with its last
  // entry, VLAN 12 as already deleted.
  EXPECT_EQ(chip->mapAnswers(), answers + 2);
  EXPECT_TRUE(w.mapStatus->hasStatus(VlanId(10)));
  EXPECT_FALSE(w.mapStatus->hasStatus(VlanId(12)));
  // Learning went on and off again before the turn, so the chip sees it off and neither side comes
  // on.
  EXPECT_FALSE(w.acl->enabled());
  EXPECT_FALSE(w.l3->enabled());
}

}  // namespace
