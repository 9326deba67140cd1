/*
 * Checks which interfaces the state machine reports to the common data as present or absent, first
 * while it is created and then as the port list of the chip status changes. A recording subclass
 * logs each call and passes it on to the real base class, so a test can compare the calls in order
 * as well as the state they leave. A second recorder changes the chip status from inside a
 * presence call, which puts the change in the middle of the first pass. Creation itself makes the
 * first reports, so ports, trigger and change have to be set before IntfHelperSmIs is called.
 */
#include <gtest/gtest.h>

#include <functional>

#include "macaddr/IntfHelperSm.h"

namespace {

// Records the presence calls in order.
class RecordingCommonData : public Ixo::IxoCommonSmData {
 public:
  RecordingCommonData() : Ixo::IxoCommonSmData("acsd") {}
  void intfPresentIs(const Ovix::IntfId& i, bool present) override {
    // The text leaves out the value of present, so a call with false would be logged the same way.
    // Tests that need the value read intfPresent of the base class.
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
  // Port-Channel1 gets a port id as usable as that of Ethernet1, so its absence from the log comes
  // from its name and not from its id.
  status->systemPhyPortIdIs("Port-Channel1", 6);
  auto acsd = Qor::makePtr<RecordingCommonData>();
  // The reports are made inside this call, which is why the log can be compared right after it.
  auto sm = Hardware::VornMact::IntfHelperSm::IntfHelperSmIs(status, acsd);
  EXPECT_EQ(acsd->calls, (std::vector<std::string>{"present Router", "present Ethernet1"}));
}

TEST(IntfHelperSm, FollowsEachSystemPortChange) {
  auto status = Qor::makePtr<Hardware::Vorn::Status>();
  auto acsd = Qor::makePtr<RecordingCommonData>();
  // The result is held to the end of the test, since the steps below need a living state machine
  // to follow the status.
  auto sm = Hardware::VornMact::IntfHelperSm::IntfHelperSmIs(status, acsd);
  acsd->calls.clear();
  struct Step {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> calls;
  };
  // The steps build on each other and cannot be reordered: Ethernet2 gets port 9, loses it through
  // 4096, gets port 3 and is then deleted. The value 4096 counts as having no port, so setting it
  // reports the same absence as a delete.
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
  // Router has no entry in the port list and stays present through all the port changes.
  EXPECT_TRUE(acsd->intfPresent("Router"));
  EXPECT_FALSE(acsd->intfPresent("Ethernet2"));
}

}  // namespace

namespace {

// Runs a change of the chip status once, the first time an interface is reported present.
class ChangingCommonData : public RecordingCommonData {
 public:
  void intfPresentIs(const Ovix::IntfId& i, bool present) override {
    // The report is logged and stored first, so the change meets common data that already holds
    // this interface.
    RecordingCommonData::intfPresentIs(i, present);
    if (i != Ovix::IntfId(trigger) || !change) return;
    // The function is moved out and the member cleared before it runs, since the change may cause
    // another report of the same interface and would then run again. A moved-from std::function
    // need not be empty, hence the explicit nullptr.
    auto run = std::move(change);
    change = nullptr;
    run();
  }
  std::string trigger;
  std::function<void()> change;
};

}  // namespace

// The first pass walks the live port list, and the changes made while it runs are followed:
// a port given or taken during the pass ends where the chip status says.
TEST(IntfHelperSm, FirstPassFollowsThePortListChangingUnderIt) {
  struct Case {
    const char* name;
    const char* trigger;
    std::function<void(Hardware::Vorn::Status&)> change;
    std::vector<std::string> present;
  };
  // Ethernet7 sorts after the two starting ports and Ethernet1 before them. A walk in name order
  // that is already at Ethernet3 would not come to Ethernet1, so that port has to arrive through
  // the following of changes.
  const Case cases[] = {
      {"a port given while Router is reported", "Router",
       [](Hardware::Vorn::Status& s) { s.systemPhyPortIdIs("Ethernet7", 7); }, {"Ethernet2", "Ethernet3", "Ethernet7"}},
      {"a port given while a port is reported", "Ethernet2",
       [](Hardware::Vorn::Status& s) { s.systemPhyPortIdIs("Ethernet7", 7); }, {"Ethernet2", "Ethernet3", "Ethernet7"}},
      {"a port given while the last port is reported", "Ethernet3",
       [](Hardware::Vorn::Status& s) { s.systemPhyPortIdIs("Ethernet1", 9); }, {"Ethernet1", "Ethernet2", "Ethernet3"}},
      {"a port taken while another is reported", "Ethernet2",
       [](Hardware::Vorn::Status& s) { s.systemPhyPortIdDel("Ethernet3"); }, {"Ethernet2"}},
      {"the reported port taken", "Ethernet2",
       [](Hardware::Vorn::Status& s) { s.systemPhyPortIdDel("Ethernet2"); }, {"Ethernet3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto status = Qor::makePtr<Hardware::Vorn::Status>();
    status->systemPhyPortIdIs("Ethernet2", 2);
    status->systemPhyPortIdIs("Ethernet3", 3);
    auto acsd = Qor::makePtr<ChangingCommonData>();
    acsd->trigger = c.trigger;
    acsd->change = [&] { c.change(*status); };
    auto sm = Hardware::VornMact::IntfHelperSm::IntfHelperSmIs(status, acsd);
    // The recorder empties change when it fires, so a change still set means the trigger was never
    // reported and the row proved nothing.
    EXPECT_FALSE(acsd->change) << "the change never ran";
    std::vector<std::string> present;
    for (const auto& [intf, value] : acsd->intfPresent()) {
      // The value is checked as well as the key, so an interface stored with false does not count
      // as present.
      if (intf != Ovix::IntfId("Router") && value) present.push_back(intf.name());
    }
    EXPECT_EQ(present, c.present);
    EXPECT_EQ(acsd->calls.front(), "present Router");
  }
}
