// The switch a differential run drives: the shadow machine, two simulated chips of chip type 3 (chip 1 is the MAC
// table updater, polled over "pollerRing"; aging passes go over "agingRing"), the chip helper
// and the MAC writer on "cmdRing", the chips' MAC address machine over the bridging
// configuration, the poller over the same shadow, pending table and macTableIn, and the flush
// chain (flush, OLP and flush-database access writers) on their rings, tables shared as the
// agent shares them, the parity handler on "cmdRing", and the router MAC machines over the
// union of router MACs. Ethernet1 to Ethernet4 are system ports 17 to 20; Port-Channel1 is LAG 5
// with members Ethernet1 and Ethernet2.
#pragma once

#include "commands/MactSchanAgingCmd.h"
#include "macaddr/VornMacAddrSm.h"
#include "macaddr/VornMacRouterMacProgrammingSm.h"
#include "macaddr/VornMacRouterMacSm.h"
#include "platform/lodex/EntityManager.h"
#include "poller/VornMacAddrPollerSm.h"
#include "poller/VornMacFlushSm.h"
#include "poller/VornMacMmuAccessFluDbSm.h"
#include "poller/VornMacOlpProcessorSm.h"
#include "shadow/MacShadowSm.h"
#include "shadow/VornMactParityHandlerSm.h"
#include "src-includes/VornMact/VornMactUtils.h"
#include "tests/differential/DiffOp.h"
#include "tests/macaddr/MacAddrTestWorld.h"
#include "tests/vxlan/VxlanWorld.h"

namespace DiffTest {

using namespace Hardware::VornMact;

inline constexpr U8 kUpdater = kUpdaterChip;
inline constexpr U8 kOtherChip = 2;
inline constexpr Qor::Seconds kPollInterval = 10;
inline constexpr const char* kSlot = "Linecard1";
inline constexpr U32 kMactParityInterrupt = 10468;

struct DiffWorld {
  DiffWorld() : sim({{kUpdater, 3}, {kOtherChip, 3}}, {"cmdRing", "pollerRing", "agingRing", "flushCmdRing", "eventFifoCmdRing", "mmuFluDbCmdRing"}), tables(sim.vornStatus()) {
    auto& s = *sim.vornStatus();
    s.systemPhyPortIdIs("Ethernet3", 19);
    s.systemPhyPortIdIs("Ethernet4", 20);
    s.lagMemberIdIs("Port-Channel1", "Ethernet1", 0);
    s.lagMemberIdIs("Port-Channel1", "Ethernet2", 1);
    s.slotInfoIs(kSlot, 0x100 | kUpdater);
    s.slotFapTypeIs(kSlot, 3);
    s.macTableUpdaterIs(kSlot);
    cliConfig->hwMacTablePollingIntervalIs(kPollInterval);

    // The shadow machine comes first, as the agent starts it before the first download.
    shadowSm = MacShadowSm::MacShadowSmIs(bridgingConfig, tables.bridgingStatus, sim.vornStatus(),
                                          vxlan.remoteMacInfoDir->hostTable(), routerMacTable, tables.shadow);
    helper = tables.hardwareHelper(sim.ring(0).config);
    writer = VornMacAddrSchanSm::VornMacAddrSchanSmIs(Qor::activityManager()->clock(), sim.ring(0).config,
                                                      sim.ring(0).status, 4505, tables.macHostTable,
                                                      sim.attachedCoprocessor(), sim.vornStatus(), tables.pending);
    macAddrSm = VornMacAddrSm::VornMacAddrSmIs(acsd, nullptr, tables.macTableIn, routerMacTable, tables.bridgingStatus,
                                               nullptr, bridgingConfig, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               helper, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr);

    const U32 chunks = lemHwTableChunks(3);
    const Sim::SimSystem::DmaBlock copy = sim.dmaBlockIs("VornMacTable", lemChunkByteOffset(chunks + 1, 2048));
    const VornMactInfo info{copy.busAddress, reinterpret_cast<U64>(copy.mapped), false, 2048, chunks};
    routing->routingIs(true);
    data->routerMacTableIs(routerMacTable);
    pollHelper = Qor::makePtr<VornMacAddrPollHelper>(info, sim.ring(1).config, sim.ring(1).status, sim.vornStatus(),
                                                     tables.lagDestIdMapping, nullptr, routing, routing6, data,
                                                     pollerFlushTable, pollerStatus);
    poller = Qor::makePtr<VornMacAddrPollerSm>(
        nullptr, Qor::activityManager()->clock(), sim.ring(1).status, sim.attachedCoprocessor(), tables.macTableIn,
        cliConfig, sim.vornStatus(), tables.lagDestIdMapping, bridgingConfig, tables.bridgingStatus, routerMacTable,
        vxlan.mlagHostTableAfterCodef, vxlan.mlagStatus, helper, pollHelper, pollerFlushTable, em,
        tables.macFlushTable, vxlanHelper, tables.shadow, tables.pending, olpStatus, redundancy, ssoConfig, vxlan.acsd,
        pollerStatus, vxlan.l2RibOutput);
    poller->ownMacWritesIs(tables.macHostTable, sim.ring(0).config, sim.ring(0).status);
    const auto clock = Qor::activityManager()->clock();
    flushSm = VornMacFlushSm::VornMacFlushSmIs(clock, sim.ring(3).config, sim.ring(3).status, 4505,
                                               sim.attachedCoprocessor(), tables.macFlushTable, info, flushTableOut,
                                               sim.vornStatus(), olpStatus, mmuStatus, pollerStatus);
    olpSm = VornMacOlpProcessorSm::VornMacOlpProcessorSmIs(clock, sim.ring(4).config, sim.ring(4).status, 4505,
                                                           olpStatus, tables.macFlushTable, sim.vornStatus(),
                                                           sim.attachedCoprocessor());
    accessSm = VornMacMmuAccessFluDbSm::VornMacMmuAccessFluDbSmIs(clock, sim.ring(5).config, sim.ring(5).status, 4505,
                                                                  sim.attachedCoprocessor(), sim.vornStatus(),
                                                                  mmuStatus);
    routerMacProgrammingSm = vornMacRouterMacProgrammingSmFactory(routerMacTable, helper.get(), sim.vornStatus());
    routerMacSm = vornMacRouterMacSmFactory(sim.attachedCoprocessor(), bridgingConfig, unionRouterMacDir,
                                            routerMacTable, routerMacProgrammingSm.get(), routing, routing6);
    redundancy->modeIs(Redundancy::RedundancyMode::active);
    parity = VornMactParityHandlerSm::VornMactParityHandlerSmIs(sim.ring(0).config, sim.ring(0).status, 4505,
                                                                interrupts, sim.attachedCoprocessor(), pollerStatus,
                                                                agingRequest, tables.shadow, sim.vornStatus(),
                                                                redundancy, VornMactInfo{});
    run();
  }
  ~DiffWorld() {
    parity = nullptr;
    routerMacSm = nullptr;
    routerMacProgrammingSm = nullptr;
    accessSm = nullptr;
    olpSm = nullptr;
    flushSm = nullptr;
    poller = nullptr;
    macAddrSm = nullptr;
    writer = nullptr;
    helper = nullptr;
    shadowSm = nullptr;
  }
  DiffWorld(const DiffWorld&) = delete;
  DiffWorld& operator=(const DiffWorld&) = delete;

  void run() { sim.run(); }
  // One aging pass on every chip, over the aging ring.
  void agingPass() {
    auto cmds = SchanAccel::schanCmdsFactory();
    cmds->cmdIs(Qor::makePtr<MactSchanAgingCmd>(sim.fapmask(), sim.vornStatus()));
    sim.enqueue(cmds, 2);
    run();
  }
  // The parity interrupt of a chip, reported later than any before.
  void parityInterrupt(U8 fap) {
    interruptTime_ += 1.0;
    interrupts->interruptLastReportedTimeIs({"Fap" + std::to_string(fap), kMactParityInterrupt}, interruptTime_);
    run();
  }
  // Up to the next poll period: the poller polls the updater chip and synchronises.
  void nextPoll() {
    Qor::activityManager()->advance(kPollInterval);
    run();
  }

  Sim::SimSystem sim;
  MacAddrTest::Tables tables;
  Qor::Ptr<MacShadowSm> shadowSm;
  Qor::Ptr<VornMacAddrSmHelper> helper;
  Qor::Ptr<VornMacAddrSchanSm> writer;
  Qor::Ptr<Ixo::IxoCommonSmData> acsd = Qor::makePtr<Ixo::IxoCommonSmData>("acsd");
  Qor::Ptr<Bridging::Config> bridgingConfig = Qor::makePtr<Bridging::Config>("bridgingConfig");
  Qor::Ptr<VornMacAddrSm> macAddrSm;

  Qor::Ptr<Routing::RoutingInfo> routing = Qor::makePtr<Routing::RoutingInfo>("routingInfo");
  Qor::Ptr<Routing6::RoutingInfo> routing6 = Qor::makePtr<Routing6::RoutingInfo>("routing6Info");
  Qor::Ptr<IxoTypes::MacTable> routerMacTable = Qor::makePtr<IxoTypes::MacTable>("routerMacTable");
  Qor::Ptr<MactPollerSmData> data = Qor::makePtr<MactPollerSmData>();
  Qor::Ptr<MacFlushTable> pollerFlushTable = MacFlushTable::MacFlushTableIs();
  Qor::Ptr<MactPollerStatus> pollerStatus = mactPollerStatusFactory();
  Qor::Ptr<VornMacAddrPollHelper> pollHelper;
  VxlanWorld vxlan;
  Qor::Ptr<VornMactVxlanHelper> vxlanHelper = vxlan.helper();
  Qor::Ptr<Hardware::Vorn::CliConfig> cliConfig = Qor::makePtr<Hardware::Vorn::CliConfig>("cli");
  Qor::Ptr<Lodex::EntityManager> em = Qor::makePtr<Lodex::EntityManager>();
  Qor::Ptr<MactReqEnabledStatus> olpStatus = Qor::makePtr<MactReqEnabledStatus>();
  Qor::Ptr<Redundancy::RedundancyStatus> redundancy = Qor::makePtr<Redundancy::RedundancyStatus>();
  Qor::Ptr<Stage::AgentConfig> ssoConfig = Qor::makePtr<Stage::AgentConfig>("MactAgent");
  Qor::Ptr<VornMacAddrPollerSm> poller;
  Qor::Ptr<MacFlushTable> flushTableOut = MacFlushTable::MacFlushTableIs();
  Qor::Ptr<MactReqEnabledStatus> mmuStatus = Qor::makePtr<MactReqEnabledStatus>();
  Qor::Ptr<VornMacFlushSm> flushSm;
  Qor::Ptr<VornMacOlpProcessorSm> olpSm;
  Qor::Ptr<VornMacMmuAccessFluDbSm> accessSm;
  Qor::Ptr<Vorn::Interrupts::AgentInterruptData> interrupts =
      Qor::makePtr<Vorn::Interrupts::AgentInterruptData>("mactInterruptData");
  Qor::Ptr<MactAgingRequest> agingRequest = Qor::makePtr<MactAgingRequest>();
  Qor::Ptr<VornMactParityHandlerSm> parity;
  Qor::Ptr<Hardware::Vorn::RouterMacDir> unionRouterMacDir = Qor::makePtr<Hardware::Vorn::RouterMacDir>("urmd");
  Qor::Ptr<VornMacRouterMacProgrammingSm> routerMacProgrammingSm;
  Qor::Ptr<VornMacRouterMacSm> routerMacSm;

 private:
  double interruptTime_ = 0;
};

}  // namespace DiffTest
