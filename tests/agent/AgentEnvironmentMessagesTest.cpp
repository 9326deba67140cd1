// What the agent says about the environment it is given: the stop of the start names the
// variable that was set and shows the text given; a writer's backlog limit that does not fit
// 16 bits keeps its low 16 bits and says so, with the value used.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/qor/Trace.h"
#include "platform/state/HardwareVorn.h"
#include "tests/agent/AgentSwitchWorld.h"
#include "tests/agent/AgentWorld.h"
#include "tests/support/StopText.h"

namespace {

using AgentTest::AgentSwitchWorld;
using AgentTest::AgentWorld;
using TestSupport::stopText;

using EnvSettings = std::vector<std::pair<const char*, const char*>>;

// The allocator hands back an existing block for its name, so a table copy named as the ring
// block would be zeroed over the rings and the shadow image; a ring too small for one batch
// would stop the first writer. Text that is no number reads as 0, as strtol reads it.
TEST(AgentSmStart, AStopForTheEnvironmentNamesTheVariableSetAndTheTextGiven) {
  struct Case {
    const char* name;
    EnvSettings env;
    const char* text;
  };
  const Case cases[] = {
      {"ring named as the polled copy", {{"VORNMACT_CMDRING_NAME", "VornMacTable"}},
       "VORNMACT_CMDRING_NAME \"VornMacTable\" is the name of the polled MAC table copy's DMA block"},
      {"ring named as the diagnostic copy", {{"VORNMACT_CMDRING_NAME", "VornMacTableCli"}},
       "VORNMACT_CMDRING_NAME \"VornMacTableCli\" is the name of the diagnostic copy's DMA block"},
      {"copies named as the default ring", {{"VORNMACT_MACTABLE_NAME", "VornMactCmdRing"}},
       "VORNMACT_MACTABLE_NAME \"VornMactCmdRing\" is the name of the command ring's DMA block"},
      {"both names given, equal", {{"VORNMACT_CMDRING_NAME", "Same"}, {"VORNMACT_MACTABLE_NAME", "Same"}},
       "VORNMACT_MACTABLE_NAME \"Same\" is the name of the command ring's DMA block"},
      {"both names given, the diagnostic copy's equal to the ring's",
       {{"VORNMACT_CMDRING_NAME", "CopyCli"}, {"VORNMACT_MACTABLE_NAME", "Copy"}},
       "VORNMACT_MACTABLE_NAME \"Copy\" gives the diagnostic copy the name \"CopyCli\" of the command ring's DMA block"},
      {"ring size no number", {{"VORNMACT_CMDRING_SIZE", "abc"}},
       "VORNMACT_CMDRING_SIZE \"abc\" reads as 0 slots, too small: a command ring needs at least 3 slots"},
      {"ring size empty", {{"VORNMACT_CMDRING_SIZE", ""}},
       "VORNMACT_CMDRING_SIZE \"\" reads as 0 slots, too small: a command ring needs at least 3 slots"},
      {"ring size 0", {{"VORNMACT_CMDRING_SIZE", "0"}},
       "VORNMACT_CMDRING_SIZE \"0\" reads as 0 slots, too small: a command ring needs at least 3 slots"},
      {"ring size 1", {{"VORNMACT_CMDRING_SIZE", "1"}},
       "VORNMACT_CMDRING_SIZE \"1\" reads as 1 slots, too small: a command ring needs at least 3 slots"},
      {"ring size 2 with trailing text", {{"VORNMACT_CMDRING_SIZE", " 2x"}},
       "VORNMACT_CMDRING_SIZE \" 2x\" reads as 2 slots, too small: a command ring needs at least 3 slots"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgentWorld w;
    for (const auto& [var, value] : c.env) w.env.set(var, value);
    EXPECT_EQ(stopText([&] { w.startAgent(); }), c.text);
    EXPECT_EQ(w.dma.blockCount(), 0u) << "stopped before any DMA block";
  }
}

// The lines of one facility with their levels, every level on, for a scope.
class LevelTrace {
 public:
  struct Line {
    int level;
    std::string text;
    bool operator==(const Line&) const = default;
  };
  explicit LevelTrace(std::string_view facility)
      : facility_(Qor::traceFacility(facility)), previousLevels_(facility_.levels()) {
    facility_.levelsIs(0x3FF);
    previousSink_ = Qor::traceSinkIs([this](const Qor::TraceLine& l) {
      if (l.facility == facility_.name()) {
        lines_.push_back({l.level, l.text});
      } else if (previousSink_) {
        previousSink_(l);
      }
    });
  }
  ~LevelTrace() {
    Qor::traceSinkIs(std::move(previousSink_));
    facility_.levelsIs(previousLevels_);
  }
  std::vector<Line> containing(std::string_view part) const {
    std::vector<Line> out;
    for (const Line& l : lines_) {
      if (l.text.find(part) != std::string::npos) out.push_back(l);
    }
    return out;
  }

 private:
  Qor::TraceFacility& facility_;
  U32 previousLevels_;
  Qor::TraceSink previousSink_;
  std::vector<Line> lines_;
};

std::ostream& operator<<(std::ostream& os, const LevelTrace::Line& l) { return os << l.level << ": " << l.text; }

// Both writers with a limit of their own read it at their first pass: a host write for the MAC
// writer, a flush for the flush writer.
TEST(AgentWriters, ABacklogSizeBeyond16BitsKeepsItsLowBitsAndTracesTheValueUsed) {
  using Line = LevelTrace::Line;
  struct Case {
    const char* name;
    const char* macBacklog;
    const char* flushBacklog;
    U16 macUsed;
    U16 flushUsed;
    std::vector<Line> lines;  // the writers' lines about their backlog variables
  };
  const Case cases[] = {
      {"numbers that fit", "2000", "65535", 2000, 65535, {}},
      {"minus one", "-1", "1", 65535, 1,
       {{2, "VORNMACT_MACADDR_BACKLOG_SIZE=\"-1\" does not fit 16 bits; using its low 16 bits, 65535"}}},
      {"past 16 bits", "70000", "131073x", 4464, 1,
       {{2, "VORNMACT_MACADDR_BACKLOG_SIZE=\"70000\" does not fit 16 bits; using its low 16 bits, 4464"},
        {2, "VORNMACT_MACFLUSH_BACKLOG_SIZE=\"131073x\" does not fit 16 bits; using its low 16 bits, 1"}}},
      {"past the range of long", "99999999999999999999999", "-99999999999999999999999", 65535, 1500,
       {{2, "VORNMACT_MACADDR_BACKLOG_SIZE=\"99999999999999999999999\" does not fit 16 bits; using its low 16 bits, "
            "65535"},
        {1, "VORNMACT_MACFLUSH_BACKLOG_SIZE=\"-99999999999999999999999\" gives no backlog limit; using 1500"}}},
      {"low 16 bits zero", "65536", "abc", 1500, 1500,
       {{1, "VORNMACT_MACADDR_BACKLOG_SIZE=\"65536\" gives no backlog limit; using 1500"},
        {1, "VORNMACT_MACFLUSH_BACKLOG_SIZE=\"abc\" gives no backlog limit; using 1500"}}},
  };
  const Ovix::EthAddr mac(0, 0, 0, 0, 0, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgentSwitchWorld w;
    w.env.set("VORNMACT_MACADDR_BACKLOG_SIZE", c.macBacklog);
    w.env.set("VORNMACT_MACFLUSH_BACKLOG_SIZE", c.flushBacklog);
    LevelTrace trace("VornMacAddrSm");
    auto& sm = w.start();
    w.advance(2.0);  // the first download's rewrite is done
    // Flushes are sent between polls.
    w.em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")->hwMacTablePollingIntervalIs(0.25);
    ASSERT_EQ(sm.macAddrSmHelper()->addHost({mac, 10}, Ovix::IntfId("Ethernet2"), 0, false,
                                            Bridging::EntryType::configuredStatic),
              IxoTypes::TableAddStatus::added);
    sm.macAddrSmHelper()->flushVlan(10);
    w.advance(2.0);
    EXPECT_EQ(sm.macAddrSchanSm()->backlogSize(), c.macUsed);
    EXPECT_EQ(sm.macFlushSm()->backlogSize(), c.flushUsed);
    EXPECT_EQ(trace.containing("_BACKLOG_SIZE="), c.lines);
  }
}

}  // namespace
