/*
 * Tests a state machine that mirrors link aggregation status into a hardware helper, here one that
 * logs each call as text. Nothing reaches the helper until the machine is initialized; then hwInit
 * comes first, followed by a create and an update for each group already in the directory. Later
 * directory changes are passed on directly. The second test covers the device name directory,
 * which the machine takes from a mounter once its mounts have succeeded.
 */
#include <gtest/gtest.h>

#include "platform/ixo/LagSm.h"

namespace {

class RecordingLagHelper : public IxoHelper::IxoHelperLagSm {
 public:
  RecordingLagHelper() : IxoHelper::IxoHelperLagSm("recording") {}
  void hwInit() override { calls.push_back("hwInit"); }
  void maybeCreateLag(Ovix::IntfId lag) override { calls.push_back("create " + lag.name()); }
  void maybeDestroyLag(Ovix::IntfId lag) override { calls.push_back("destroy " + lag.name()); }
  void updateLag(Ovix::IntfId lag, const Ixo::IxoPortList& members) override {
    std::string text = "update " + lag.name();
    for (const auto& m : members) text += " " + m.name();
    calls.push_back(text);
  }
  std::vector<std::string> calls;
};

TEST(LagSm, StartsWhenInitializedAndFollowsTheLagStatus) {
  auto dir = Qor::makePtr<Interface::EthLagIntfStatusDir>("lag");
  dir->memberIs("Port-Channel1", {"Ethernet1", "Ethernet2"});
  auto helper = Qor::makePtr<RecordingLagHelper>();
  auto sm = Ixo::LagSm::LagSmIs(Qor::makePtr<Ixo::IxoCommonSmData>("acsd"), dir, nullptr, helper);
  // One group existed before the machine and this one joins before it starts; both have to wait
  // for initialization.
  dir->memberIs("Port-Channel2", {"Ethernet3"});
  EXPECT_TRUE(helper->calls.empty());

  sm->initializedIs(true);
  EXPECT_EQ(helper->calls, (std::vector<std::string>{"hwInit", "create Port-Channel1", "update Port-Channel1 Ethernet1 Ethernet2",
                                                     "create Port-Channel2", "update Port-Channel2 Ethernet3"}));
  helper->calls.clear();
  // Setting true again repeats neither hwInit nor the replay, so the removal below causes the only
  // call after the clear.
  sm->initializedIs(true);
  dir->memberDel("Port-Channel1");
  EXPECT_EQ(helper->calls, (std::vector<std::string>{"destroy Port-Channel1"}));
}

TEST(LagSm, ReadsTheDeviceNameDirectoryFromTheMounterWhenGivenNone) {
  auto em = Qor::makePtr<Lodex::EntityManager>();
  auto devNames = Qor::makePtr<Qor::Dir>("devName");
  em->entityIs(Ixo::LagMounter::kLagInputDevNamePath, devNames);
  auto mounter = Qor::makePtr<Ixo::LagMounter>("lagMounter");
  auto group = em->getMountGroup(Qor::makePtr<Lodex::Mounter>());
  mounter->doMounts(group);
  EXPECT_EQ(group->mounts(), (std::vector<Lodex::Mount>{Lodex::Mount("lag/input/devName", "Qor::Dir", "r")}));

  auto sm = Ixo::LagSm::LagSmIs(nullptr, nullptr, nullptr, Qor::makePtr<RecordingLagHelper>());
  sm->lagMounterIs(mounter);
  EXPECT_FALSE(sm->lagInputDevNameDir());
  // The entity manager already holds the directory, so the failure status alone keeps the machine
  // from taking it.
  mounter->doMountsComplete(Lodex::mountFailure_, em);
  EXPECT_FALSE(sm->lagInputDevNameDir());
  mounter->doMountsComplete(Lodex::mountSuccess_, em);
  EXPECT_EQ(sm->lagInputDevNameDir(), devNames);
}

}  // namespace
