// The runner's command line: every option is checked before the agent starts, and a refused one
// stops the runner with exit status 2 and a message naming the value; accepted ones run.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/tools/RunnerProcess.h"

namespace {

using RunnerTest::Ran;
using RunnerTest::RunningRunner;
using RunnerTest::runRunner;

// The agent's first trace line: the agent was made.
constexpr const char* kAgentStarted = "VornMactAgent::doInit";

// One run of the runner: the arguments it gets and what must come of it. Both tables below are
// made of these, and a failing check prints name through SCOPED_TRACE, so names should tell the
// rows of a table apart.
struct Case {
  const char* name;
  std::vector<std::string> args;
  int exitStatus;
  // Searched for together with the newline after it, so it must reach the end of its line, while
  // the start is left open: "options:" would also match a longer line that ends that way.
  const char* message;  // a line the output holds
};

// Many rows sit just past one check of parseOptions. strtod accepts inf, nan and 1e9, so the
// finite and range tests must refuse them, while 3s fails because parsing stops at the s. VLAN
// 00010 is refused for having five characters, though its value is 10. The signed MAC has the
// right 17 characters and fails at its first digit. MACs are compared as bytes, so aa and AA make
// the same key. A bad VLAN, MAC or interface is quoted alone, a bad seconds or trace value whole,
// and a repeated static entry by its second text.
const Case kRefused[] = {
    {"seconds inf", {"--seconds", "inf"}, 2, "VornMactRunner: --seconds wants a number of seconds from 0 to 86400: inf"},
    {"seconds nan", {"--seconds", "nan"}, 2, "VornMactRunner: --seconds wants a number of seconds from 0 to 86400: nan"},
    {"seconds 1e9", {"--seconds", "1e9"}, 2, "VornMactRunner: --seconds wants a number of seconds from 0 to 86400: 1e9"},
    {"seconds negative", {"--seconds", "-1"}, 2, "VornMactRunner: --seconds wants a number of seconds from 0 to 86400: -1"},
    {"seconds text", {"--seconds", "3s"}, 2, "VornMactRunner: --seconds wants a number of seconds from 0 to 86400: 3s"},
    {"seconds without value", {"--seconds"}, 2, "VornMactRunner: --seconds needs a value"},
    {"learn suffix", {"--learn", "10,00:00:00:00:aa:01,Ethernet4x"}, 2,
     "VornMactRunner: --learn INTF must be Ethernet1 to Ethernet8: Ethernet4x"},
    {"learn beyond the ports", {"--learn", "10,00:00:00:00:aa:01,Ethernet9"}, 2,
     "VornMactRunner: --learn INTF must be Ethernet1 to Ethernet8: Ethernet9"},
    {"learn leading zero", {"--learn", "10,00:00:00:00:aa:01,Ethernet04"}, 2,
     "VornMactRunner: --learn INTF must be Ethernet1 to Ethernet8: Ethernet04"},
    {"learn port 0", {"--learn", "10,00:00:00:00:aa:01,Ethernet0"}, 2,
     "VornMactRunner: --learn INTF must be Ethernet1 to Ethernet8: Ethernet0"},
    {"learn Cpu", {"--learn", "10,00:00:00:00:aa:01,Cpu"}, 2, "VornMactRunner: --learn INTF must be Ethernet1 to Ethernet8: Cpu"},
    {"learn after a good option", {"--static-mac", "10,00:00:00:00:00:01,Ethernet2", "--learn", "10,00:00:00:00:aa:01,Eth4"}, 2,
     "VornMactRunner: --learn INTF must be Ethernet1 to Ethernet8: Eth4"},
    {"learn bad VLAN", {"--learn", "0,00:00:00:00:aa:01,Ethernet4"}, 2, "VornMactRunner: --learn VLAN must be 1 to 4094: 0"},
    {"trace unknown facility", {"--trace", "NoSuchFacility=9"}, 2,
     "VornMactRunner: --trace: no trace facility NoSuchFacility (--help lists them): NoSuchFacility=9"},
    {"trace wrong case", {"--trace", "vornmactagent=1"}, 2,
     "VornMactRunner: --trace: no trace facility vornmactagent (--help lists them): vornmactagent=1"},
    {"trace empty level", {"--trace", "VornMactAgent="}, 2, "VornMactRunner: --trace LEVEL must be -1 to 9: VornMactAgent="},
    {"trace level 10", {"--trace", "VornMactAgent=10"}, 2, "VornMactRunner: --trace LEVEL must be -1 to 9: VornMactAgent=10"},
    {"trace level -2", {"--trace", "*=-2"}, 2, "VornMactRunner: --trace LEVEL must be -1 to 9: *=-2"},
    {"trace level text", {"--trace", "Sim=high"}, 2, "VornMactRunner: --trace LEVEL must be -1 to 9: Sim=high"},
    {"trace without level", {"--trace", "Sim"}, 2, "VornMactRunner: --trace wants FACILITY=LEVEL: Sim"},
    {"static MAC twice", {"--static-mac", "10,00:00:00:00:00:01,Ethernet2", "--static-mac", "10,00:00:00:00:00:01,Ethernet3"}, 2,
     "VornMactRunner: --static-mac gives VLAN and MAC twice: 10,00:00:00:00:00:01,Ethernet3"},
    {"static MAC twice, other case", {"--static-mac", "10,00:00:00:00:00:aa,Ethernet2", "--static-mac", "10,00:00:00:00:00:AA,Ethernet2"}, 2,
     "VornMactRunner: --static-mac gives VLAN and MAC twice: 10,00:00:00:00:00:AA,Ethernet2"},
    {"static VLAN 4095", {"--static-mac", "4095,00:00:00:00:00:01,Ethernet2"}, 2, "VornMactRunner: --static-mac VLAN must be 1 to 4094: 4095"},
    {"static VLAN signed", {"--static-mac", "+10,00:00:00:00:00:01,Ethernet2"}, 2, "VornMactRunner: --static-mac VLAN must be 1 to 4094: +10"},
    {"static VLAN long", {"--static-mac", "00010,00:00:00:00:00:01,Ethernet2"}, 2, "VornMactRunner: --static-mac VLAN must be 1 to 4094: 00010"},
    {"static VLAN suffix", {"--static-mac", "10x,00:00:00:00:00:01,Ethernet2"}, 2, "VornMactRunner: --static-mac VLAN must be 1 to 4094: 10x"},
    {"static MAC short", {"--static-mac", "10,00:00:00:00:00:1,Ethernet2"}, 2,
     "VornMactRunner: --static-mac MAC must be xx:xx:xx:xx:xx:xx: 00:00:00:00:00:1"},
    {"static MAC long", {"--static-mac", "10,00:00:00:00:00:01:02,Ethernet2"}, 2,
     "VornMactRunner: --static-mac MAC must be xx:xx:xx:xx:xx:xx: 00:00:00:00:00:01:02"},
    {"static MAC not hex", {"--static-mac", "10,00:00:00:00:00:0g,Ethernet2"}, 2,
     "VornMactRunner: --static-mac MAC must be xx:xx:xx:xx:xx:xx: 00:00:00:00:00:0g"},
    {"static MAC signed", {"--static-mac", "10,+0:00:00:00:00:01,Ethernet2"}, 2,
     "VornMactRunner: --static-mac MAC must be xx:xx:xx:xx:xx:xx: +0:00:00:00:00:01"},
    {"static without interface", {"--static-mac", "10,00:00:00:00:00:01,"}, 2,
     "VornMactRunner: --static-mac wants VLAN,MAC,INTF: 10,00:00:00:00:00:01,"},
    {"unknown option", {"--second", "3"}, 2, "VornMactRunner: unknown option --second"},
};

TEST(VornMactRunnerOptions, ARefusedOptionStopsBeforeTheAgentStartsAndNamesTheValue) {
  for (const Case& c : kRefused) {
    // The checks below are EXPECTs, so a failing row does not stop the rows after it; this name
    // tells which row failed.
    SCOPED_TRACE(c.name);
    const Ran ran = runRunner(c.args);
    EXPECT_EQ(ran.exitStatus, c.exitStatus);
    // The newline keeps a longer value from passing for a shorter one: without it, a message
    // ending in Ethernet04 would satisfy the row that expects Ethernet0. Refusals go to std::cerr
    // and the trace to std::cout, so this check and the next need both streams in the output.
    EXPECT_NE(ran.output.find(std::string(c.message) + "\n"), std::string::npos) << ran.output;
    // Searched without the facility and level in front, so the line counts at whatever level it is
    // traced.
    EXPECT_EQ(ran.output.find(kAgentStarted), std::string::npos) << ran.output;
  }
}

// The 86400 row relies on option order: --seconds is checked first, then --help prints its text
// and exits 0, so no day-long run starts. The other rows use 0 seconds, which runs the loop until
// nothing is due; learns add two seconds. One MAC in VLANs 10 and 20 is no duplicate, because the
// key is VLAN and MAC together. A skipped static entry or a dropped learn is reported but leaves
// the exit status 0.
const Case kAccepted[] = {
    {"the longest run", {"--seconds", "86400", "--help"}, 0, "options:"},
    {"a fraction of a second, every facility named as listed",
     {"--seconds", "0", "--trace", "VornMactAgent=-1", "--trace", "*=-1", "--trace", "AgentCommandRequestDirSm=0",
      "--trace", "IxoVxlan=0", "--trace", "VornMactShadow=0"},
     0, "runner: static entries given 0, skipped 0"},
    {"the same MAC in two VLANs, a learn on every front-panel port's first and last",
     {"--seconds", "0", "--static-mac", "10,00:00:00:00:00:01,Ethernet1", "--static-mac", "20,00:00:00:00:00:01,Ethernet8",
      "--learn", "10,00:00:00:00:aa:01,Ethernet1", "--learn", "10,00:00:00:00:aa:08,Ethernet8"},
     0, "runner: static entries given 2, skipped 0"},
    {"a static multicast MAC, left to the multicast agent",
     {"--seconds", "0", "--static-mac", "10,01:00:5e:00:00:01,Ethernet2"},
     0, "runner:   why: a multicast or broadcast MAC, which this agent does not program"},
    {"a learn of a static entry's key, which the chip drops",
     {"--seconds", "0", "--static-mac", "10,00:00:00:00:00:05,Ethernet1", "--learn", "10,00:00:00:00:00:05,Ethernet4"},
     0, "runner: chip 1 holds a static entry of the key; 00:00:00:00:00:05 not learned"},
};

TEST(VornMactRunnerOptions, AcceptedOptionsRunTheAgent) {
  for (const Case& c : kAccepted) {
    SCOPED_TRACE(c.name);
    const Ran ran = runRunner(c.args);
    EXPECT_EQ(ran.exitStatus, c.exitStatus) << ran.output;
    // The "static entries given" lines are printed after the loop has ended, so finding one shows
    // that the run came through to its closing report. "skipped 0" also means that both chips hold
    // each given entry as static with the right destination.
    EXPECT_NE(ran.output.find(std::string(c.message) + "\n"), std::string::npos) << ran.output;
  }
}

// A fatal stop keeps what the runner printed before it: the agent's first lines reach the pipe
// before the assertion's text.
TEST(VornMactRunnerOutput, AFatalStopKeepsTheLinesPrintedBeforeIt) {
  // The second argument puts a setting into the runner's environment; this ring size is what
  // brings on the fatal assertion the test needs.
  const Ran ran = runRunner({"--seconds", "0"}, {"VORNMACT_CMDRING_SIZE=1"});
  // A runner ended by a signal is reported as 128 plus the signal number, as shells do: with
  // SIGABRT as 6, that is 134.
  EXPECT_EQ(ran.exitStatus, 128 + SIGABRT) << ran.output;
  const std::size_t started = ran.output.find(std::string("VornMactAgent[0] ") + kAgentStarted + "\n");
  const std::size_t fatal = ran.output.find("Fatal assertion: ");
  // Both positions must be real before they are compared: npos is the largest size_t, so a missing
  // assertion text would otherwise pass as coming after the first trace line.
  ASSERT_NE(started, std::string::npos) << ran.output;
  ASSERT_NE(fatal, std::string::npos) << ran.output;
  // An abort need not flush stdio's buffers, so this order depends on the runner making stdout
  // line-buffered before it prints anything.
  EXPECT_LT(started, fatal) << ran.output;
}

// The runner's first line reaches a pipe while the runner still runs, not at its end: the output
// is written line by line. (The run is long, so that a runner that holds its output is still
// running for minutes after its first trace line.)
TEST(VornMactRunnerOutput, LinesReachAPipeWhileTheRunnerRuns) {
  RunningRunner runner({"--seconds", "600"});
  EXPECT_EQ(runner.readLine(), std::string("VornMactAgent[0] ") + kAgentStarted + "\n");
  // Asked only after the line has been read: a runner that wrote everything at its exit would have
  // ended by now.
  EXPECT_TRUE(runner.running());
}

}  // namespace
