/*
 * Drives the state machine that turns helper VNI configuration entries into chip map entries and
 * reports the chip's map status back as helper status. A test writes one of the two inputs, the
 * helper configuration or the chip's map status, and then reads the two outputs, the map
 * configuration and the helper status. No loop is run between a write and its check, so the tests
 * also fix that the machine answers within the write itself. The longer scenarios are tables of
 * steps on one VLAN, where each step starts from the state the previous one left.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/qor/Trace.h"
#include "tests/support/StopText.h"
#include "vxlan/VornMactHelperVniSm.h"
#include "vxlan/VornMactIxoHelperVni.h"

namespace Hardware::VornMact {
namespace {

using Action = IxoHelper::VlanVniMapConfigAction;
using Bridging::VlanId;
using Ixo::VXLAN::VniEntry;
using IxoHelper::IxoHelperVniStatusEntry;
using IxoTypes::TableAddStatus;

// The library writes the helper configuration; the chip side writes the map status.
struct VniWorld {
  Qor::Ptr<VornMactIxoHelperVni> vniHelper = Qor::makePtr<VornMactIxoHelperVni>("ixoVxlanVniHelper");
  Qor::Ptr<Hardware::Vorn::VlanToVniMapConfig> mapConfig = Qor::makePtr<Hardware::Vorn::VlanToVniMapConfig>("config");
  Qor::Ptr<Hardware::Vorn::VlanToVniMapStatus> mapStatus = Qor::makePtr<Hardware::Vorn::VlanToVniMapStatus>("status");
  Qor::Ptr<VornMactHelperVniSm> sm;

  // Notification is switched on for the two objects whose changes the machine reacts to, before
  // the machine is made. The map configuration is one of its outputs and is left as it was made.
  VniWorld() {
    vniHelper->config()->hasNotificationActiveIs(true);
    mapStatus->hasNotificationActiveIs(true);
    sm = vornMactHelperVniSmFactory(vniHelper->config(), vniHelper->status(), mapConfig, mapStatus);
  }
  // Copies the entry out, so a result stays valid when a later event changes or deletes the entry.
  // An absent entry gives nullopt.
  std::optional<VniEntry> mapEntry(U16 vlan) const {
    const VniEntry* e = mapConfig->config(VlanId(vlan));
    return e ? std::optional(*e) : std::nullopt;
  }
  std::optional<IxoHelperVniStatusEntry> helperStatus(U16 vlan) const {
    const IxoHelperVniStatusEntry* e = vniHelper->status()->statusEntry(VlanId(vlan));
    return e ? std::optional(*e) : std::nullopt;
  }
};

// One event on VLAN 10, then the chip map entry and the helper status entry of VLAN 10.
enum class Op { config, configGone, chipStatus, chipStatusGone };

// A step holds one event and the state expected after it. A field that the chosen op does not read
// still needs a value in the tables, but that value has no effect: a chipStatus step, for example,
// ignores vni and action. In mapVni and helperStatus, nullopt means that the entry must be absent.
struct Step {
  const char* name;
  Op op;
  U32 vni;                // config
  Action action;          // config
  TableAddStatus status;  // chipStatus
  std::optional<U32> mapVni;
  std::optional<std::pair<U32, TableAddStatus>> helperStatus;
};

constexpr U16 kVlan = 10;
constexpr TableAddStatus kAdded = TableAddStatus::added;
constexpr TableAddStatus kNotAdded = TableAddStatus::notAdded;

// Performs the one write that the step's op names. Every case returns, so a new Op needs its own
// case here, or its steps would do nothing.
void apply(const VniWorld& w, const Step& s) {
  const VlanId vlan(kVlan);
  switch (s.op) {
    case Op::config:
      return w.vniHelper->config()->configEntryIs({vlan, s.vni, "Vxlan1", s.action});
    case Op::configGone:
      return w.vniHelper->config()->configEntryDel(vlan);
    case Op::chipStatus:
      return w.mapStatus->statusIs(vlan, s.status);
    case Op::chipStatusGone:
      return w.mapStatus->statusDel(vlan);
  }
}

// Runs the steps in order on a single world. Presence is compared with ASSERT because the lines
// after it dereference the expected values, and because later steps build on this state, so the
// walk ends at the first entry that is unexpectedly there or missing.
void walk(const std::vector<Step>& steps) {
  VniWorld w;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    apply(w, s);
    const std::optional<VniEntry> map = w.mapEntry(kVlan);
    ASSERT_EQ(map.has_value(), s.mapVni.has_value());
    if (map) {
      EXPECT_EQ(*map, (VniEntry{*s.mapVni, kVlan, "Vxlan1"}));
    }
    const std::optional<IxoHelperVniStatusEntry> status = w.helperStatus(kVlan);
    ASSERT_EQ(status.has_value(), s.helperStatus.has_value());
    if (status) {
      EXPECT_EQ(*status,
                (IxoHelperVniStatusEntry{VlanId(kVlan), s.helperStatus->first, "Vxlan1", s.helperStatus->second}));
    }
  }
}

using P = std::pair<U32, TableAddStatus>;
const auto kNone = std::nullopt;

// Follows VLAN 10 from VNI 100 to 200. The request for 300 carries action 1, so both the map entry
// and the helper status stay at 200. In the removal step the map entry goes at once, while the
// helper status waits for the chip's own status to go.
TEST(VornMactHelperVniSm, MappingRequestedReportedRewrittenAndRemovedWhileTheChipStillReports) {
  walk({
      {"action 0 writes the map entry", Op::config, 100, Action::vlanVniMapAdd, kAdded, 100, kNone},
      {"the chip's status is published", Op::chipStatus, 0, Action::vlanVniMapAdd, kAdded, 100, P{100, kAdded}},
      // The chip answers the new entry with the status it already reports: publish the new VNI now.
      {"action 0 with another VNI replaces the entry and publishes it", Op::config, 200, Action::vlanVniMapAdd, kAdded,
       200, P{200, kAdded}},
      {"action 1 changes nothing", Op::config, 300, Action::vlanVniMapNoChange, kAdded, 200, P{200, kAdded}},
      {"a changed chip status is published", Op::chipStatus, 0, Action::vlanVniMapAdd, kNotAdded, 200,
       P{200, kNotAdded}},
      {"the chip's status gone while the entry exists publishes 0", Op::chipStatusGone, 0, Action::vlanVniMapAdd,
       kAdded, 200, P{200, kAdded}},
      {"the chip reports again", Op::chipStatus, 0, Action::vlanVniMapAdd, kAdded, 200, P{200, kAdded}},
      {"removal while the chip reports keeps the helper status", Op::configGone, 0, Action::vlanVniMapDel, kAdded,
       kNone, P{200, kAdded}},
      {"the chip's status going removes the helper status", Op::chipStatusGone, 0, Action::vlanVniMapDel, kAdded, kNone,
       kNone},
  });
}

// The reverse order of the test above: the chip's status goes before the configuration does. The
// removal then has no chip status to wait for, so the map entry and the helper status go in the
// same step.
TEST(VornMactHelperVniSm, RemovalWithoutChipStatusRemovesTheHelperStatusAtOnce) {
  walk({
      {"action 0", Op::config, 100, Action::vlanVniMapAdd, kAdded, 100, kNone},
      {"reported", Op::chipStatus, 0, Action::vlanVniMapAdd, kNotAdded, 100, P{100, kNotAdded}},
      {"the chip's status goes", Op::chipStatusGone, 0, Action::vlanVniMapAdd, kAdded, 100, P{100, kAdded}},
      {"removal", Op::configGone, 0, Action::vlanVniMapDel, kAdded, kNone, kNone},
      {"a chip status without map entry publishes nothing", Op::chipStatus, 0, Action::vlanVniMapDel, kAdded, kNone,
       kNone},
      {"re-added while the chip still reports: published at once", Op::config, 400, Action::vlanVniMapAdd, kAdded, 400,
       P{400, kAdded}},
      {"action 0 with the same entry again changes nothing", Op::config, 400, Action::vlanVniMapAdd, kAdded, 400,
       P{400, kAdded}},
  });
}

// With action 1 the VNI of the request is not written, so no map entry appears even though none
// existed before.
TEST(VornMactHelperVniSm, ActionOneLeavesAnAbsentMappingAbsent) {
  walk({{"action 1", Op::config, 100, Action::vlanVniMapNoChange, kAdded, kNone, kNone}});
}

TEST(VornMactHelperVniSm, AChipStatusOfAVlanWithoutMapEntryDeletesItsHelperStatus) {
  VniWorld w;
  // Written straight into the helper status, because the machine itself would not publish an entry
  // for a VLAN that has no map entry.
  w.vniHelper->status()->statusEntryIs({VlanId(20), 7, "Vxlan1", kAdded});
  Qor::TraceCapture trace("VornMactVxlan", 2);
  w.mapStatus->statusIs(VlanId(20), kNotAdded);
  EXPECT_FALSE(w.helperStatus(20));
  // The 4 is notAdded as the trace prints it; added prints as 0.
  EXPECT_TRUE(trace.contains("VlanToVniMapConfig does not exist for 20 status 4"));
}

TEST(VornMactHelperVniSm, PropagationIsTracedWithTheMapEntry) {
  VniWorld w;
  // The mapping is written before the capture starts, so the exact comparison below sees just the
  // lines that the chip status causes.
  w.vniHelper->config()->configEntryIs({VlanId(kVlan), 100, "Vxlan1", Action::vlanVniMapAdd});
  Qor::TraceCapture trace("VornMactVxlan", 5);
  w.mapStatus->statusIs(VlanId(kVlan), kAdded);
  const std::vector<std::string> expected{
      "VornMactHelperVniSm::handleHwVniMapStatus vlan 10",
      "Propagating status of 0 for VniEntry(100, 10, Vxlan1)",
  };
  EXPECT_EQ(trace.lines(), expected);
}

// Two configuration entries that the machine refuses. An entry that exists must not carry the
// delete action, since removal is asked for by deleting the entry, and an action outside the known
// values is not ignored. Each case has its own world, so the stop in the first cannot affect the
// second.
TEST(VornMactHelperVniSm, BrokenInvariantsStop) {
  {
    VniWorld w;
    EXPECT_EQ(TestSupport::stopText([&] {
                w.vniHelper->config()->configEntryIs({VlanId(kVlan), 100, "Vxlan1", Action::vlanVniMapDel});
              }),
              "!configEntry");
  }
  {
    VniWorld w;
    Qor::TraceCapture trace("VornMactVxlan", 1);
    EXPECT_EQ(TestSupport::stopText([&] {
                w.vniHelper->config()->configEntryIs({VlanId(kVlan), 100, "Vxlan1", static_cast<Action>(3)});
              }),
              "Unknown action");
    // The assertion text does not hold the value, so the trace line at level 1 is where the 3 can
    // be read.
    EXPECT_EQ(trace.lines(), std::vector<std::string>{"Unknown action VlanVniMapConfigAction(3)"});
  }
}

// Full equality with one line shows that the call traces its name and nothing else at levels up to
// 5. The names of the two child objects are fixed here as well.
TEST(VornMactIxoHelperVni, VerifyHwVniOnlyTraces) {
  VornMactIxoHelperVni h("ixoVxlanVniHelper");
  Qor::TraceCapture trace("VornMactVxlan", 5);
  h.verifyHwVni();
  EXPECT_EQ(trace.lines(), std::vector<std::string>{"VornMactIxoHelperVni::verifyHwVni"});
  EXPECT_EQ(h.config()->name(), "config");
  EXPECT_EQ(h.status()->name(), "status");
}

}  // namespace
}  // namespace Hardware::VornMact
