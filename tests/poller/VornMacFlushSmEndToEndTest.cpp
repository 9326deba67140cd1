// A VLAN flush end to end on simulated chips: entries written as the chip learns them and as
// the agent programs them, the chain run by the flush writer with the OLP and access writers,
// and the next poll read back through the poll helper.
#include <gtest/gtest.h>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "platform/state/Routing.h"
#include "poller/VornMacAddrPollHelper.h"
#include "src-includes/VornMact/VornMactUtils.h"
#include "tests/poller/VornMacFlushSmWorld.h"

namespace {

using Bridging::EntryType;
using Hardware::Vorn::DestinationId;
using PollerTest::FlushChainWorld;

Ovix::EthAddr mac(U8 vlan, U8 last) { return Ovix::EthAddr(0x00, 0x1c, 0x73, vlan, 0x00, last); }

class VlanFlushEndToEnd : public testing::TestWithParam<Hardware::ChipType> {};

TEST_P(VlanFlushEndToEnd, LearnedEntriesOfTheVlanGoAndEverythingElseStays) {
  const Hardware::ChipType chipType = GetParam();
  FlushChainWorld w({{0, chipType}});
  Sim::SimChip& chip = w.sim.chip(0);
  // The front-panel ports the entries name, so that the poll decodes each to its interface.
  for (const U16 port : {5, 6, 7, 9}) w.sim.vornStatus()->systemPhyPortIdIs("Ethernet" + std::to_string(port), port);
  // Learned in the data plane: three in VLAN 10, two in VLAN 20.
  for (U8 i = 0; i < 3; ++i) ASSERT_TRUE(chip.entryIs(Sim::SimMacEntry::learned(chipType, mac(10, i), 10, 5 + i)));
  for (U8 i = 0; i < 2; ++i) ASSERT_TRUE(chip.entryIs(Sim::SimMacEntry::learned(chipType, mac(20, i), 20, 7)));
  // Programmed by the agent in VLAN 10: a static entry and software-programmed dynamic ones.
  auto inserts = SchanAccel::schanCmdsFactory();
  const std::pair<U8, EntryType> programmed[] = {
      {0x80, EntryType::configuredStatic}, {0x81, EntryType::peerDynamic}, {0x82, EntryType::remoteReceived}};
  for (const auto& [last, type] : programmed) {
    inserts->cmdIs(Hardware::VornMact::mactSchanCpuRequestMacAddCmdFactory(
        SchanAccel::Fapmask::allFaps(), w.sim.vornStatus(), mac(10, last), 10, DestinationId(9, 2), type));
  }
  w.sim.enqueue(inserts, PollerTest::kMacRing);
  w.run();
  ASSERT_EQ(chip.entryCount(), 8u);

  w.request(10);
  w.pollResponse();
  w.expectFlushesGuarded(0, w.flushSm->road() == Hardware::VornMact::FlushRoad::fluDbAccess);
  w.expectChainEnded(0);

  // The next poll.
  using namespace Hardware::VornMact;
  const U32 chunks = lemHwTableChunks(chipType);
  const Sim::SimSystem::DmaBlock copy = w.sim.dmaBlockIs("VornMacTable", lemChunkByteOffset(chunks + 1, 2048));
  const VornMactInfo info{copy.busAddress, reinterpret_cast<U64>(copy.mapped), true, 2048, chunks};
  auto routing = Qor::makePtr<Routing::RoutingInfo>("routingInfo");
  auto routing6 = Qor::makePtr<Routing6::RoutingInfo>("routing6Info");
  auto data = Qor::makePtr<MactPollerSmData>();
  data->routerMacTableIs(Qor::makePtr<IxoTypes::MacTable>("routerMacTable"));
  auto helper = Qor::makePtr<VornMacAddrPollHelper>(
      info, w.ring(PollerTest::kPollerRing).config, w.ring(PollerTest::kPollerRing).status, w.sim.vornStatus(),
      Qor::makePtr<LagDestIdMapping>(), nullptr, routing, routing6, data, nullptr, w.pollerStatus);
  auto table = vornMacTableFactory("macTable");
  helper->enqueuePollRequest(SchanAccel::FapId(0), table, macPoll_);
  w.run();
  helper->handleCmdRingStatus();
  ASSERT_FALSE(table->incomplete());

  for (U8 i = 0; i < 3; ++i) EXPECT_EQ(table->macEntry({mac(10, i), 10}), nullptr) << "learned " << unsigned{i};
  for (U8 i = 0; i < 2; ++i) EXPECT_NE(table->macEntry({mac(20, i), 20}), nullptr) << "VLAN 20 keeps " << unsigned{i};
  for (const auto& [last, type] : programmed) {
    const VornMacTableEntry* e = table->macEntry({mac(10, last), 10});
    ASSERT_NE(e, nullptr) << type;
    EXPECT_EQ(e->entryType == EntryType::configuredStatic, type == EntryType::configuredStatic);
  }
  EXPECT_EQ(table->macEntry().size(), 5u);
  EXPECT_EQ(chip.entryCount(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Roads, VlanFlushEndToEnd, testing::Values(Hardware::ChipType{3}, Hardware::ChipType{5}),
                         [](const testing::TestParamInfo<Hardware::ChipType>& i) {
                           return i.param == 3 ? std::string("directChipType3") : std::string("fluDbAccessChipType5");
                         });

}  // namespace
