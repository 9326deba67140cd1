// The simulated switch of AgentSwitchWorld with the agent started and polling: the updater chip
// (Fap1) is polled every second, the agent's periodic aging is off (an aging pass runs when a
// test asks for one), "Vxlan1" is up with VLANs 10 to 40 mapped to a VNI, and a test gives next
// hops their tunnels. Readers of what the poll synchronisation left: macTableIn, the shared
// bridging status the poller writes, and both chips.
#pragma once

#include "agent/AgentSm.h"
#include "platform/grove/GroveMount.h"
#include "platform/qor/ActivityManager.h"
#include "platform/state/HardwareVorn.h"
#include "tests/agent/AgentSwitchWorld.h"

namespace AgentTest {

using Hardware::VornMact::AgentSm;

struct PollSwitchWorld : AgentSwitchWorld {
  static constexpr Qor::Seconds kPollInterval = 1.0;

  explicit PollSwitchWorld(bool perChip = false) : AgentSwitchWorld(perChip) {}

  // Starts the agent, lets the rewrite after the first download pass, and turns polling on.
  AgentSm& startPolling() {
    AgentSm& agent = start();
    agent.macAging()->agingTimeIs(0);
    advance(2.0);
    em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")
        ->hwMacTablePollingIntervalIs(kPollInterval);
    Ixo::VXLAN::RemoteMacInfoDir& vxlan = *agent.remoteMacInfoDir();
    vxlan.vtiUpIs(Ovix::IntfId("Vxlan1"), true);
    if (!vxlan.vniInfo()) vxlan.vniInfoIs("vniInfo");
    for (const U16 vlan : {10, 20, 30, 40}) {
      vxlan.vniInfo()->vniEntryIs(Ovix::IntfId("Vxlan1"), {10000U + vlan, vlan, Ovix::IntfId("Vxlan1")});
    }
    return agent;
  }
  void tunnelIs(U32 nextHop, Ixo::IxoTunnelId tunnel) {
    sm().vxlanHelper()->ixoVtepHelper()->nextHopIdToTunnelIdMapIs(Ixo::IxoNextHopId(nextHop), tunnel);
  }
  void tunnelDel(U32 nextHop) {
    sm().vxlanHelper()->ixoVtepHelper()->nextHopIdToTunnelIdMapDel(Ixo::IxoNextHopId(nextHop));
  }
  // Up to and through the next poll and its synchronisation.
  static void nextPoll() { advance(kPollInterval); }
  // One aging pass on every chip, as the agent's aging machine runs one on request.
  void agingPass() {
    sm().agingRequest()->agingRequestInc(1);
    Qor::activityManager()->runUntilIdle();
  }

  const IxoTypes::MacAddressTableEntry* inMacTableIn(const Bridging::MacVlanPair& key) {
    return sm().macTableIn()->macEntry(key);
  }
  // The host the poller published in the shared bridging status.
  const Bridging::LearnedHost* published(const Bridging::MacVlanPair& key) const {
    const auto status = em->getEntity<Grove::Bridging::Status>(QorGrove::tablePath("bridging/status"));
    if (!status) return nullptr;
    return status->groveFdbStatus(Bridging::HostKey{static_cast<Bridging::Fid>(key.vlanId), key.mac});
  }
};

}  // namespace AgentTest
