// The switch a differential run drives: the whole agent (AgentSm started through its factory
// and mounts) on the simulated switch of AgentSwitchWorld, with two chips of chip type 3, one
// coprocessor per chip ("Fap1", "Fap2"). Chip 1 is the MAC table updater, which learns and is
// polled. Ethernet1 to Ethernet4 are system ports 17 to 20; Ethernet9 has no system port at
// the start; Port-Channel1 is LAG 5 with members Ethernet1 and Ethernet2, the chips in LAG
// mode 1. Routing is on, so router MACs are behind "Router"; the agent's periodic aging is
// off, so an aging pass runs only when an operation asks for one.
#pragma once

#include <string>

#include "agent/AgentSm.h"
#include "platform/qor/ActivityManager.h"
#include "platform/state/HardwareVorn.h"
#include "platform/state/Mlag.h"
#include "tests/agent/AgentSwitchWorld.h"
#include "tests/differential/DiffOp.h"

namespace DiffTest {

inline constexpr U8 kUpdater = kUpdaterChip;
inline constexpr U8 kOtherChip = 2;
inline constexpr Qor::Seconds kPollInterval = 10;
inline constexpr U32 kMactParityInterrupt = 10468;

struct DiffWorld : AgentTest::AgentSwitchWorld {
  DiffWorld() : AgentTest::AgentSwitchWorld(true, 1, 3) {
    for (U16 i = 0; i < 4; ++i) {
      chipStatus->systemPhyPortIdIs(Ovix::IntfId(kStaticIntfs[i]), static_cast<U16>(kFirstPort + i));
    }
    chipStatus->oldestFapInSystemIs(Hardware::Vorn::fapTypeGen3_);
    chipStatus->lagModeIs(Hardware::Vorn::LagMode::lagMode1);
    chipStatus->lagStatusIs(kStaticIntfs[4], Hardware::Vorn::LagDestinationId{true, true, kLagIds[0],
                                                                               Hardware::Vorn::kNoSystemPhyPortId});
    chipStatus->lagMemberIdIs(kStaticIntfs[4], kStaticIntfs[0], 0);
    chipStatus->lagMemberIdIs(kStaticIntfs[4], kStaticIntfs[1], 1);
    routerMacProducer = Qor::makePtr<Hardware::Vorn::RouterMacDir>("p1");
    routerMacProducer->hasNotificationActiveIs(true);
    routerMacDir->entityIs("p1", routerMacProducer);
    start();
    agentSm = &sm();
    agentSm->inputs().routingInfo->routingIs(true);
    agentSm->macAging()->agingTimeIs(0);
    em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")
        ->hwMacTablePollingIntervalIs(kPollInterval);
    // The VXLAN tunnel as the VXLAN machines leave it: "Vxlan1" up, both VLANs mapped to a VNI,
    // and a tunnel for each next hop, so that the poll keeps the hosts a chip learns through it.
    Ixo::VXLAN::RemoteMacInfoDir& vxlan = *agentSm->remoteMacInfoDir();
    vxlan.vtiUpIs(Ovix::IntfId("Vxlan1"), true);
    if (!vxlan.vniInfo()) vxlan.vniInfoIs("vniInfo");
    for (const U16 vlan : kVlans) vxlan.vniInfo()->vniEntryIs(Ovix::IntfId("Vxlan1"), {10000U + vlan, vlan, Ovix::IntfId("Vxlan1")});
    for (const U32 fec : kRemoteFecs) tunnelIs(fec);
    // The rewrite a quantum after the first download.
    advance(2.0);
  }

  static void run() { Qor::activityManager()->runUntilIdle(); }
  // The tunnel of a next hop (the FEC's position in kRemoteFecs, from 1), given or taken.
  static Ixo::IxoTunnelId tunnelOf(U32 fec) {
    Ixo::IxoTunnelId tunnel = 1;
    for (const U32 f : kRemoteFecs) {
      if (f == fec) break;
      ++tunnel;
    }
    return tunnel;
  }
  void tunnelIs(U32 fec) const {
    agentSm->vxlanHelper()->ixoVtepHelper()->nextHopIdToTunnelIdMapIs(Ixo::IxoNextHopId(fec), tunnelOf(fec));
  }
  void tunnelDel(U32 fec) const {
    agentSm->vxlanHelper()->ixoVtepHelper()->nextHopIdToTunnelIdMapDel(Ixo::IxoNextHopId(fec));
  }
  bool tunnelLost(U32 fec) const {
    return agentSm->vxlanHelper()->ixoVtepHelper()->nextHopIdToTunnelIdMap(Ixo::IxoNextHopId(fec)) == nullptr;
  }
  // One aging pass on every chip, as the agent's aging machine runs one on request.
  void agingPass() {
    agentSm->agingRequest()->agingRequestInc(1);
    run();
  }
  // The parity interrupt of a chip, reported later than any before.
  void parityInterrupt(U8 fap) {
    interruptTime_ += 1.0;
    agentSm->mactInterruptData()->interruptLastReportedTimeIs({"Fap" + std::to_string(fap), kMactParityInterrupt},
                                                              interruptTime_);
    run();
  }
  // Up to the next poll period: the poller polls the updater chip and synchronises.
  static void nextPoll() { advance(kPollInterval); }
  // The coprocessor of a chip leaves the downloaded coprocessors: the agent detaches it.
  void detach(U8 fap) {
    coprocessors->coprocessorDel(coprocessorName(fap));
    run();
  }
  // The coprocessor of a chip is downloaded again (a new generation), which attaches it and
  // has the agent rewrite its chip from the shadow a quantum later.
  void download(U8 fap) {
    ++generation_;
    coprocessors->coprocessorIs(coprocessorName(fap),
                                SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(fap)), generation_));
    run();
  }
  bool attached(U8 fap) const {
    return agentSm->attachedCoprocessor()->coprocessor(coprocessorName(fap)) != SchanAccel::Coprocessor();
  }
  // The MLAG agent's state the agent mounts.
  Qor::Ptr<Mlag::Status> mlagStatus() const { return em->getEntity<Mlag::Status>("mlag/status"); }
  Qor::Ptr<Mlag::HostTable> mlagHostTable() const { return em->getEntity<Mlag::HostTable>("mlag/hostTable"); }
  static std::string coprocessorName(U8 fap) { return "Fap" + std::to_string(fap); }
  Hardware::VornMact::VornMacAddrSmHelperBase& helper() const { return *agentSm->macAddrSmHelper(); }

  Hardware::VornMact::AgentSm* agentSm = nullptr;  // owned by the agent
  Qor::Ptr<Hardware::Vorn::RouterMacDir> routerMacProducer;

 private:
  double interruptTime_ = 0;
  U64 generation_ = 1;
};

}  // namespace DiffTest
