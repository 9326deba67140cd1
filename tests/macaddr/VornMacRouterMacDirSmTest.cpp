/*
 * Checks how the router MACs of several producer directories are merged into one union directory
 * by a state machine that watches the parent directory and runs a child machine per producer.
 * DirWorld holds both ends: the tests add, change, replace or delete producers and read the union
 * back. The first test leads one world through a chain of events, so a step's expectation depends
 * on those before it. The second follows the trace and ring log lines of arrivals and departures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "macaddr/VornMacRouterMacDirSm.h"
#include "platform/qor/Trace.h"
#include "tests/shadow/RingLogCapture.h"

namespace {

using Hardware::Vorn::RouterMacDir;
using Hardware::Vorn::RouterMacEntry;
using Hardware::VornMact::VornMacRouterMacDirSm;

RouterMacEntry rmac(U16 vlan, U8 last) { return RouterMacEntry{vlan, Ovix::EthAddr(0, 0x1c, 0x73, 0, 0, last)}; }

// Keeps the directory's own iteration order, so the expected lists must be in that order too. An
// entry stored as false fails the check: the union has to withdraw by deleting.
std::vector<RouterMacEntry> entries(const RouterMacDir& dir) {
  std::vector<RouterMacEntry> out;
  for (const auto& [entry, value] : dir.routerMac()) {
    EXPECT_TRUE(value) << entry;
    out.push_back(entry);
  }
  return out;
}

struct DirWorld {
  Qor::Ptr<Qor::Dir> producers = Qor::makePtr<Qor::Dir>("routerMacDir");
  Qor::Ptr<RouterMacDir> urmd = Qor::makePtr<RouterMacDir>("urmd");

  Qor::Ptr<RouterMacDir> producer(const Qor::Name& name) { return producers->entity<RouterMacDir>(name); }
  Qor::Ptr<RouterMacDir> newProducer(const Qor::Name& name, std::vector<std::pair<RouterMacEntry, bool>> content) {
    // The content is written before the directory is attached, so the machine meets a filled
    // producer. Attaching under a name in use replaces the old directory.
    auto dir = Qor::makePtr<RouterMacDir>(name);
    for (const auto& [entry, value] : content) dir->routerMacIs(entry, value);
    producers->entityIs(name, dir);
    return dir;
  }
};

// One producer event after another; after each, the union holds exactly the entries that some
// producer holds with value true.
TEST(VornMacRouterMacDirSm, UnionFollowsEveryProducerEvent) {
  DirWorld w;
  w.newProducer("p1", {{rmac(0, 1), true}, {rmac(10, 1), true}, {rmac(20, 2), false}});
  auto sm = Hardware::VornMact::vornMacRouterMacDirSmFactory(w.producers, w.urmd);
  Qor::Ptr<RouterMacDir> oldP2;
  struct Step {
    const char* name;
    std::function<void()> event;
    std::vector<RouterMacEntry> expected;
    std::vector<Qor::Name> machines;
  };
  // Trace of rmac(10, 1): p1 and p2 both hold it, so p1's delete changes nothing; once p2 sets it
  // false, no producer holds it true and it goes. The machines column lists the producers with a
  // child machine, so a member of another type must not show up there.
  const Step steps[] = {
      {"at start: true entries of p1, VLAN 0 and 10 apart", [] {}, {rmac(0, 1), rmac(10, 1)}, {"p1"}},
      {"p2 added after start", [&] { w.newProducer("p2", {{rmac(10, 1), true}, {rmac(0, 1), true}, {rmac(30, 3), true}}); },
       {rmac(0, 1), rmac(10, 1), rmac(30, 3)}, {"p1", "p2"}},
      {"p1 deletes an entry p2 holds", [&] { w.producer("p1")->routerMacDel(rmac(10, 1)); },
       {rmac(0, 1), rmac(10, 1), rmac(30, 3)}, {"p1", "p2"}},
      {"p2 sets it false: withdrawn", [&] { w.producer("p2")->routerMacIs(rmac(10, 1), false); },
       {rmac(0, 1), rmac(30, 3)}, {"p1", "p2"}},
      {"p1 sets a false entry true", [&] { w.producer("p1")->routerMacIs(rmac(20, 2), true); },
       {rmac(0, 1), rmac(20, 2), rmac(30, 3)}, {"p1", "p2"}},
      {"an entry false everywhere", [&] { w.producer("p2")->routerMacIs(rmac(40, 4), false); },
       {rmac(0, 1), rmac(20, 2), rmac(30, 3)}, {"p1", "p2"}},
      {"second notification for p1", [&] { sm->handleRouterMacDir("p1"); }, {rmac(0, 1), rmac(20, 2), rmac(30, 3)},
       {"p1", "p2"}},
      {"p1 vanishes: what p2 holds stays", [&] { w.producers->entityDel("p1"); }, {rmac(0, 1), rmac(30, 3)}, {"p2"}},
      {"member of another type", [&] { w.producers->entityIs("other", Qor::makePtr<Qor::Dir>("other")); },
       {rmac(0, 1), rmac(30, 3)}, {"p2"}},
      {"it vanishes", [&] { w.producers->entityDel("other"); }, {rmac(0, 1), rmac(30, 3)}, {"p2"}},
      {"p2 replaced under the same name", [&] {
         // Kept so that a later step can still write to the replaced directory. It was the last to
         // hold rmac(0, 1), so the replacement must withdraw that entry as well as add rmac(50,
         // 5).
         oldP2 = w.producer("p2");
         w.newProducer("p2", {{rmac(30, 3), true}, {rmac(50, 5), true}});
       },
       {rmac(30, 3), rmac(50, 5)}, {"p2"}},
      {"the new p2 is watched", [&] { w.producer("p2")->routerMacIs(rmac(60, 6), true); },
       {rmac(30, 3), rmac(50, 5), rmac(60, 6)}, {"p2"}},
      {"the old p2 is not", [&] { oldP2->routerMacIs(rmac(70, 7), true); }, {rmac(30, 3), rmac(50, 5), rmac(60, 6)},
       {"p2"}},
      {"p2 replaced by another type", [&] { w.producers->entityIs("p2", Qor::makePtr<Qor::Dir>("p2")); }, {}, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.event();
    EXPECT_EQ(entries(*w.urmd), s.expected);
    // A leftover child machine could go unnoticed while the union looks right, so the names are
    // compared too.
    std::vector<Qor::Name> machines;
    for (const auto& [name, m] : sm->routerMacDirUnionSm()) machines.push_back(name);
    EXPECT_EQ(machines, s.machines);
  }
}

TEST(VornMacRouterMacDirSm, TracesArrivalDepartureAndMembersOfAnotherType) {
  RingLogCapture ringLog;
  DirWorld w;
  auto sm = Hardware::VornMact::vornMacRouterMacDirSmFactory(w.producers, w.urmd);
  Qor::TraceCapture capture("VornMacAddrSm");
  w.newProducer("bgp", {{rmac(0, 1), true}});
  w.producers->entityIs("bad", Qor::makePtr<Qor::Dir>("bad"));
  w.producers->entityDel("bad");
  w.producers->entityDel("bgp");
  const std::vector<std::string> wanted = {
      "VornMacRouterMacDirSm::handleRouterMacDir New mount point /hardware/vorn/routerMacDir/bgp",
      "VornMacRouterMacDirUnionSm::handleRouterMac, adding rmac: RouterMacEntry(0, 00:1c:73:00:00:01)",
      "VornMacRouterMacDirSm::handleRouterMacDir ERROR: routerMacDir for bad is None",
      "VornMacRouterMacDirSm::handleRouterMacDir Mount point bad gone from /hardware/vorn/routerMacDir",
      "VornMacRouterMacDirSm::handleRouterMacDir Mount point bgp gone from /hardware/vorn/routerMacDir",
      "VornMacRouterMacDirSm::doCleanupStaleMacs, removing stale rmac: RouterMacEntry(0, 00:1c:73:00:00:01)",
  };
  // Matches the wanted lines as an ordered subsequence: other lines may lie between them, but a
  // missing or misplaced one leaves the index short of the end.
  std::size_t at = 0;
  for (const std::string& line : capture.lines()) {
    if (at < wanted.size() && line == wanted[at]) ++at;
  }
  EXPECT_EQ(at, wanted.size()) << "missing from " << at << ": " << (at < wanted.size() ? wanted[at] : "");
  // The clean-up runs on every departure, of a member of another type as well.
  EXPECT_EQ(std::count(capture.lines().begin(), capture.lines().end(), "VornMacRouterMacDirSm::doCleanupStaleMacs"), 2);
  EXPECT_TRUE(entries(*w.urmd).empty());
  // The arrival, the type error and both departures must reach the ring log as well; the two lines
  // about a single router MAC, 1 and 5, are not checked there.
  for (std::size_t i : {0, 2, 3, 4}) EXPECT_TRUE(ringLog.contains(wanted[i])) << wanted[i];
}

}  // namespace
