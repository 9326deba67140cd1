/*
 * Checks which interfaces the interface helper reports as present when system ports are given,
 * changed and removed. The tests write to the chip status, and a recording subclass of the common
 * data notes the calls that the helper makes in response. One test fills the status before the
 * helper is created, the other changes it afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "macaddr/IntfHelperSm.h"

namespace {

// Records the presence calls in order.
class RecordingCommonData : public Ixo::IxoCommonSmData {
 public:
  RecordingCommonData() : Ixo::IxoCommonSmData("acsd") {}
  // The base is still called, so the stored presence stays true to the calls and can be checked at
  // the end of a test.
  void intfPresentIs(const Ovix::IntfId& i, bool present) override {
    calls.push_back("present " + i.name());
    Ixo::IxoCommonSmData::intfPresentIs(i, present);
  }
  void intfPresentDel(const Ovix::IntfId& i) override {
    calls.push_back("absent " + i.name());
    Ixo::IxoCommonSmData::intfPresentDel(i);
  }
  std::vector<std::string> calls;
};

TEST(IntfHelperSm, ReportsRouterFirstThenEveryEthernetPortAndIgnoresOthers) {
  auto status = Qor::makePtr<Hardware::Vorn::Status>();
  status->systemPhyPortIdIs("Ethernet1", 5);
  status->systemPhyPortIdIs("Port-Channel1", 6);
  auto acsd = Qor::makePtr<RecordingCommonData>();
  auto sm = Hardware::VornMact::IntfHelperSm::IntfHelperSmIs(status, acsd);
  EXPECT_EQ(acsd->calls, (std::vector<std::string>{"present Router", "present Ethernet1"}));
}

TEST(IntfHelperSm, FollowsEachSystemPortChange) {
  auto status = Qor::makePtr<Hardware::Vorn::Status>();
  auto acsd = Qor::makePtr<RecordingCommonData>();
  auto sm = Hardware::VornMact::IntfHelperSm::IntfHelperSmIs(status, acsd);
  // Creating the helper already reported Router, which is not part of any step.
  acsd->calls.clear();
  struct Step {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> calls;
  };
  // The steps share one status and build on each other. Port 4096 counts as no port, so the second
  // step withdraws Ethernet2, and the third must bring it back for the removal in the fourth to
  // have something to withdraw.
  const Step steps[] = {
      {"port given", [&] { status->systemPhyPortIdIs("Ethernet2", 9); }, {"present Ethernet2"}},
      {"port to none", [&] { status->systemPhyPortIdIs("Ethernet2", 4096); }, {"absent Ethernet2"}},
      {"port again", [&] { status->systemPhyPortIdIs("Ethernet2", 3); }, {"present Ethernet2"}},
      {"member removed", [&] { status->systemPhyPortIdDel("Ethernet2"); }, {"absent Ethernet2"}},
      {"not Ethernet", [&] { status->systemPhyPortIdIs("Cpu", 1); }, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    acsd->calls.clear();
    s.change();
    EXPECT_EQ(acsd->calls, s.calls);
  }
  EXPECT_TRUE(acsd->intfPresent("Router"));
  EXPECT_FALSE(acsd->intfPresent("Ethernet2"));
}

}  // namespace
