// The simulated switch an agent runs on end to end: the agent world with two simulated chips
// (Fap1 and Fap2, revision major 3: chip type 5, which this agent polls itself), front-panel ports Ethernet1 to Ethernet8 as system ports 17 to
// 24, Fap1 (on slot "Linecard1") as the MAC table updater, and either one coprocessor serving both chips or one per
// chip named after it (the parity handler finds a chip's coprocessor by the chip's name). A world may instead
// take chips of another revision major and chip type. Static entries, VLANs and router MACs go into the mounted configuration before or
// after the start.
#pragma once

#include <string>

#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/sim/SimCoprocessor.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/BridgingStatus.h"
#include "platform/state/RouterMacDir.h"
#include "tests/agent/AgentWorld.h"

namespace AgentTest {

class AgentSwitchWorld : public AgentWorld {
 public:
  static constexpr Hardware::ChipType kChipType = 5;
  static constexpr const char* kCoprocessorPath = "cell/1/hardware/schanAccel/coprocessor/vornaccel";

  // perChip: coprocessors "Fap1" and "Fap2", one per chip; else "vornaccel0" for both.
  static AgentTest::WorldConfig config3() { return configOf(3); }
  static constexpr U16 kFrontPanelPorts = 8;
  // The system port of EthernetN: 16 + N, inside the 2 to 4095 the poll decode takes.
  static constexpr U16 systemPortOf(U16 n) { return static_cast<U16>(16 + n); }
  static AgentTest::WorldConfig configOf(Hardware::Vorn::FapRevMajor major) {
    AgentTest::WorldConfig c;
    c.chipMajors = {major, major};
    return c;
  }
  explicit AgentSwitchWorld(bool perChip = false) : AgentSwitchWorld(perChip, 3, kChipType) {}
  // Chips of revision major `major`, simulated as chips of type `chipType` (major 1: type 3).
  AgentSwitchWorld(bool perChip, Hardware::Vorn::FapRevMajor major, Hardware::ChipType chipType)
      : AgentWorld(configOf(major)) {
    for (U8 fap : {1, 2}) sim.chipIs(SchanAccel::FapId(fap), chipType);
    for (U16 n = 1; n <= kFrontPanelPorts; ++n) {
      chipStatus->systemPhyPortIdIs(Ovix::IntfId("Ethernet" + std::to_string(n)), systemPortOf(n));
    }
    chipStatus->slotInfoIs("Linecard1", 1);
    chipStatus->macTableUpdaterIs("Linecard1");
    chipStatus->portMapVersionNumberIs(1);
    em->entityIs("bridging/config", config);
    em->entityIs("bridging/status", bridgingStatus);
    routerMacDir->hasNotificationActiveIs(true);
    em->entityIs("hardware/vorn/routerMacDir", routerMacDir);
    if (perChip) {
      for (U8 fap : {1, 2}) {
        coprocessors->coprocessorIs("Fap" + std::to_string(fap),
                                    SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(fap))));
      }
    } else {
      coprocessors->coprocessorIs("vornaccel0", SchanAccel::Coprocessor(sim.fapmask()));
    }
    em->entityIs(kCoprocessorPath, coprocessors);
  }

  void staticMacIs(U16 vlan, const Ovix::EthAddr& mac, const std::string& intf) {
    config->fdbConfigIs(vlan)->configuredHostIs(Bridging::ConfiguredHost{mac, Ovix::IntfId(intf)});
  }
  // A VLAN whose members are Ethernet1 and Cpu, and a router MAC in it from producer "p1".
  void routerMacIs(U16 vlan, const Ovix::EthAddr& mac) {
    auto v = config->vlanConfigIs(Bridging::VlanId(vlan));
    v->intfIs("Ethernet1");
    v->intfIs("Cpu");
    const Qor::Ptr<Qor::Dir>& dir = routerMacDir;
    Qor::Ptr<Hardware::Vorn::RouterMacDir> producer = dir->entity<Hardware::Vorn::RouterMacDir>("p1");
    if (!producer) {
      producer = Qor::makePtr<Hardware::Vorn::RouterMacDir>("p1");
      producer->hasNotificationActiveIs(true);
      dir->entityIs("p1", producer);
    }
    producer->routerMacIs(Hardware::Vorn::RouterMacEntry{vlan, mac}, true);
  }
  // Starts the agent and runs the loop until the first download and everything it set off
  // are done.
  Hardware::VornMact::AgentSm& start() {
    startAgent();
    Qor::activityManager()->runUntilIdle();
    return sm();
  }
  // Runs the loop for dt seconds of the manual clock.
  static void advance(Qor::Seconds dt) { Qor::activityManager()->advance(dt); }

  bool chipHolds(U8 fap, const Ovix::EthAddr& mac, U16 vlan) const { return sim.chip(fap).entry(mac, vlan).has_value(); }

  Sim::SimCoprocessor sim;
  Qor::Ptr<Bridging::Config> config = Qor::makePtr<Bridging::Config>("config");
  Qor::Ptr<Bridging::Status> bridgingStatus = Qor::makePtr<Bridging::Status>("status");
  Qor::Ptr<Qor::Dir> routerMacDir = Qor::makePtr<Qor::Dir>("routerMacDir");
  Qor::Ptr<SchanAccel::CoprocessorStatus> coprocessors = Qor::makePtr<SchanAccel::CoprocessorStatus>("vornaccel");
};

}  // namespace AgentTest
