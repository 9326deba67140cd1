// The agent on the simulated switch taking over the shared bridging status from an earlier
// writer that is gone: whatever that writer left (hosts in VLANs the agent never publishes, a
// table of its own size), the shared table ends up holding exactly the agent's bridging status,
// sized to the chip status's largest MAC table.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/grove/GroveMount.h"
#include "platform/sim/SimLearning.h"
#include "tests/agent/AgentSwitchWorld.h"

namespace {

using AgentTest::AgentSwitchWorld;
using Bridging::HostKey;
using Bridging::LearnedHost;

Ovix::EthAddr mac(U8 group, U8 last) { return Ovix::EthAddr(0, 0, 0, 0, group, last); }

std::map<HostKey, LearnedHost> bridgingHosts(const Bridging::Status& status) {
  std::map<HostKey, LearnedHost> out;
  for (const auto& [fid, fdb] : status.fdbStatus()) {
    for (const auto& [address, host] : fdb->learnedHost()) out.emplace(HostKey{fid, address}, host);
  }
  return out;
}

std::map<HostKey, LearnedHost> sharedHosts(const Grove::Bridging::Status& table) {
  return {table.groveFdbStatus().begin(), table.groveFdbStatus().end()};
}

TEST(WriterTakeOverEndToEnd, TheSharedTableHoldsExactlyTheBridgingStatusWhateverTheEarlierWriterLeft) {
  struct Case {
    const char* name;
    U32 earlierSize;
    std::vector<HostKey> earlierHosts;  // in VLANs the agent never publishes
  };
  const Case cases[] = {
      {"earlier table of size 0", 0, {}},
      {"earlier table full of hosts of other VLANs", 2, {{30, mac(0x30, 1)}, {40, mac(0x40, 1)}}},
      {"earlier table larger, hosts of other VLANs", 4096, {{30, mac(0x30, 1)}, {40, mac(0x40, 1)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgentSwitchWorld w;
    {
      QorGrove::MountDescription description;
      description.collectionSizeIs("groveFdbStatus", c.earlierSize);
      QorGrove::Mount earlier(w.em, Grove::WriterId{"OtherAgent", 4242});
      earlier.doMount("bridging/status", Grove::Bridging::Status::kTypeName, description);
      const auto table = earlier.getEntity<Grove::Bridging::Status>("bridging/status");
      for (const HostKey& k : c.earlierHosts) {
        ASSERT_TRUE(table->groveFdbStatusIs(k, {k.address, "Ethernet7", Bridging::EntryType::learnedDynamic}));
      }
      table->writerIs({});  // the earlier writer is gone
    }
    w.staticMacIs(10, mac(0x10, 1), "Ethernet2");
    Hardware::VornMact::AgentSm& sm = w.start();
    w.advance(2.0);
    w.em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")->hwMacTablePollingIntervalIs(1.0);
    for (U8 i = 1; i <= 3; ++i) {
      ASSERT_TRUE(Sim::dataPlaneLearn(w.sim.chip(1), mac(0x20, i), 20, AgentSwitchWorld::systemPortOf(U16(3 + i))));
    }
    w.advance(3.0);

    ASSERT_TRUE(sm.macAddrPollerSm()->fdbStatusWritable());
    const auto table = w.em->getEntity<Grove::Bridging::Status>(QorGrove::tablePath("bridging/status"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->writer().name, "VornMactAgent");
    EXPECT_EQ(table->capacity(), w.chipStatus->maxMacTableSize());
    const std::map<HostKey, LearnedHost> published = bridgingHosts(*w.bridgingStatus);
    for (U8 i = 1; i <= 3; ++i) EXPECT_TRUE(published.contains(HostKey{20, mac(0x20, i)})) << unsigned{i};
    EXPECT_EQ(sharedHosts(*table), published);
    EXPECT_EQ(sm.macAddrPollerSm()->groveFdbStatusShim()->hostsLeftOut(), 0u);
  }
}

}  // namespace
