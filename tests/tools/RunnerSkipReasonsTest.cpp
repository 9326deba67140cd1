// The reasons the runner gives for a static entry that left the chips come from every facility
// that can drop one: here the whole agent on the simulated switch drops from its tables, at the
// first poll, a static entry on a port whose system port the poll decode refuses.
#include <gtest/gtest.h>

#include <vector>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/Trace.h"
#include "platform/state/HardwareVorn.h"
#include "tests/agent/AgentSwitchWorld.h"
#include "tools/RunnerSkipReasons.h"

namespace {

using AgentTest::AgentSwitchWorld;

// The reasons' facilities and the trace sink as they were before the test.
class TraceKept {
 public:
  TraceKept() : sink_(Qor::traceSinkIs(nullptr)) {
    Qor::traceSinkIs(sink_);
    for (const auto& s : Runner::SkipReasons::kSources) levels_.push_back(Qor::traceFacility(s.facility).levels());
  }
  ~TraceKept() {
    Qor::traceSinkIs(sink_);
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      Qor::traceFacility(Runner::SkipReasons::kSources[i].facility).levelsIs(levels_[i]);
    }
  }
  TraceKept(const TraceKept&) = delete;
  TraceKept& operator=(const TraceKept&) = delete;

 private:
  Qor::TraceSink sink_;
  std::vector<U32> levels_;
};

TEST(RunnerSkipReasons, AStaticEntryThePollDropsIsExplainedByThePollsLines) {
  TraceKept kept;
  Runner::SkipReasons reasons;
  Runner::SkipReasons::enableSources();
  Qor::traceSinkIs([&reasons](const Qor::TraceLine& line) { reasons.take(line); });

  AgentSwitchWorld w;
  const Runner::StaticMac m{10, Ovix::EthAddr(0, 0, 0, 0, 0, 1), "Ethernet9"};
  w.chipStatus->systemPhyPortIdIs(Ovix::IntfId(m.intf), 1);
  w.staticMacIs(m.vlan, m.mac, m.intf);
  Hardware::VornMact::AgentSm& sm = w.start();
  w.advance(2.0);
  ASSERT_TRUE(sm.macTableIn()->macEntry(Bridging::MacVlanPair{m.mac, m.vlan}));
  w.em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")->hwMacTablePollingIntervalIs(1.0);
  w.advance(3.0);
  ASSERT_FALSE(sm.macTableIn()->macEntry(Bridging::MacVlanPair{m.mac, m.vlan}));

  const std::vector<std::string> why = reasons.about(m, 1);
  EXPECT_EQ(why, (std::vector<std::string>{
                     " Ignoring out-of-range SysPhyPortId:  Payload = 65537 SysPhyPortId  = 1",
                     "syncHwPollMacTables remove MacVlanPair(00:00:00:00:00:01, 10) entryType configuredStatic from macTableIn.",
                 }));
}

// A line that names another MAC, interface or system port is no reason for this entry.
TEST(RunnerSkipReasons, OnlyLinesNamingTheEntryItsInterfaceOrItsSystemPortAreReasons) {
  Runner::SkipReasons reasons;
  const std::vector<Qor::TraceLine> lines = {
      {"VornMactShadow", 2, "MacShadowSm::addLearnedHostToShadow No systemPhyPortId for: Ethernet9"},
      {"VornMactShadow", 2, "MacShadowSm::addLearnedHostToShadow No systemPhyPortId for: Ethernet19"},
      {"VornMacPollerHandle", 2, " Ignoring out-of-range SysPhyPortId:  Payload = 65537 SysPhyPortId  = 1"},
      {"VornMacPollerHandle", 2, " Ignoring out-of-range SysPhyPortId:  Payload = 65547 SysPhyPortId  = 11"},
      {"VornMacPollerHandle", 7, "Host move detected: Ethernet4 10 00:00:00:00:00:01, fdb entry type configuredStatic"},
      {"VornMacPollerHandle", 7, "Host move detected: Ethernet4 10 00:00:00:00:00:02, fdb entry type configuredStatic"},
      {"VornMacPollerHandle", 7, "Host move detected: Ethernet4 10 00:00:00:00:00:01, fdb entry type configuredStatic"},
      {"VornMacPollerHandle", 5, "handleSomething 00:00:00:00:00:01"},
      {"Sim", 0, "chip 1 00:00:00:00:00:01"},
  };
  for (const Qor::TraceLine& line : lines) reasons.take(line);
  EXPECT_EQ(reasons.about({10, Ovix::EthAddr(0, 0, 0, 0, 0, 1), "Ethernet9"}, 1),
            (std::vector<std::string>{
                "MacShadowSm::addLearnedHostToShadow No systemPhyPortId for: Ethernet9",
                " Ignoring out-of-range SysPhyPortId:  Payload = 65537 SysPhyPortId  = 1",
                "Host move detected: Ethernet4 10 00:00:00:00:00:01, fdb entry type configuredStatic",
            }));
}

}  // namespace
