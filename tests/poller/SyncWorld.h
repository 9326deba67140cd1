// The poller over a simulated chip 1 of chip type 3 (polled over "pollerRing"; "agingRing"
// carries aging passes) with a chip helper that records the writes
// and flushes it is asked for, a VXLAN helper, MLAG and layer-2 RIB state, and a chip status
// with front-panel ports Ethernet1 to Ethernet4 (system ports 1 to 4) and two LAGs:
// Port-Channel1 (LAG id 5, members Ethernet1 and Ethernet2) and Port-Channel2 (no destination).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "macaddr/VornDestination.h"
#include "macaddr/VornFecIndex.h"
#include "platform/lodex/EntityManager.h"
#include "poller/VornMacAddrPollerSm.h"
#include "tests/poller/PollWorld.h"
#include "tests/vxlan/VxlanWorld.h"

namespace SyncTest {

using namespace PollTest;
using Bridging::EntryType;
using Hardware::Vorn::LagDestinationId;
using IxoTypes::MacAddressTableEntry;

// The chip helper's hardware writes and flushes, recorded as text in call order.
class RecordingHelper : public VornMacAddrSmHelperBase {
 public:
  // The base gets null for every pointer, so the status is kept here as well for destIdFromIntf to
  // read.
  explicit RecordingHelper(const Qor::Ptr<const Hardware::Vorn::Status>& status)
      : VornMacAddrSmHelperBase("helper", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), status_(status) {}
  void addMac(const Ovix::EthAddr& mac, U32 vlan, const DestinationId& d, EntryType t) override {
    writes.push_back(text("add", mac, vlan, d, t));
  }
  // A removal names no destination, so its text carries the null one. An expected string must be
  // built with DestinationId::null() too, or it will not match.
  void removeMac(const Ovix::EthAddr& mac, U32 vlan, EntryType t) override {
    writes.push_back(text("remove", mac, vlan, DestinationId::null(), t));
  }
  // The valid flag is tested first, so a LAG without a usable id gives the null destination and is
  // not converted.
  DestinationId destIdFromLagDestId(const LagDestinationId& d) override {
    return d.valid ? Hardware::VornMact::destIdFromLagDestId(d) : DestinationId::null();
  }
  // LAG destinations are resolved through the callback, which keeps the null result for an invalid
  // LAG. The status is read at each call, so ports or LAGs a test changes later are seen.
  DestinationId destIdFromIntf(Ovix::IntfId intf) override {
    return Hardware::VornMact::destIdFromIntf(status_, intf,
                                              [this](const LagDestinationId& d) { return destIdFromLagDestId(d); });
  }
  // Flushes go into a list of their own, so their order relative to the writes is not recorded.
  void flushVlanDest(S32 vlan, const DestinationId& d) override { flushes.push_back({vlan, d}); }

  // Static, so that a test can build the expected line with the same formatting as the recorded
  // one, instead of spelling out how addresses, destinations and types print.
  static std::string text(const char* what, const Ovix::EthAddr& mac, U32 vlan, const DestinationId& d, EntryType t) {
    std::ostringstream os;
    os << what << " " << mac << " " << vlan << " " << d << " " << t;
    return os.str();
  }

  std::vector<std::string> writes;
  std::vector<FlushTableEntry> flushes;

 private:
  Qor::Ptr<const Hardware::Vorn::Status> status_;
};

inline const Ovix::IntfId kLag1("Port-Channel1");
inline const Ovix::IntfId kLag2("Port-Channel2");
inline constexpr LagDestinationId kLag1Dest{true, true, 5, Hardware::Vorn::kNoSystemPhyPortId};
inline constexpr U32 kRemoteFec = 0x1234;  // next hop 0x1234 of a remote entry
inline constexpr Ixo::IxoTunnelId kTunnel = 7;

// Members are built in declaration order before the constructor body runs, so one that uses
// another must stand below it: vxlanHelper after vxlan, ixoHelper after sim, shadow after
// shadowRegion. The helper and the poller start null and are made in the body, once their inputs
// exist.
struct SyncWorld : PollHelperInputs {
  SyncWorld() {
    // The 3 must stay the chip type given to sim below, since the chunk count sizes the DMA copy
    // and also goes into the helper's info. The same holds for the two uses of 2048.
    const U32 chunks = lemHwTableChunks(3);
    const Sim::SimSystem::DmaBlock copy = sim.dmaBlockIs("VornMacTable", lemChunkByteOffset(chunks + 1, 2048));
    const VornMactInfo info{copy.busAddress, reinterpret_cast<U64>(copy.mapped), false, 2048, chunks};
    helper = helperIs(info, sim.ring(), sim.vornStatus());
    auto& s = *sim.vornStatus();
    for (U16 port = 1; port <= 4; ++port) s.systemPhyPortIdIs("Ethernet" + std::to_string(port), port);
    s.lagStatusIs(kLag1, kLag1Dest);
    s.lagMemberIdIs(kLag1, "Ethernet1", 0);
    s.lagMemberIdIs(kLag1, "Ethernet2", 1);
    s.lagStatusIs(kLag2, LagDestinationId{});
    vxlan.remoteMacInfoDir->vtiUpIs("Vxlan1", true);
    // The 10 equals the vsi a Record has by default, so records that leave it unset fall under
    // this entry's number.
    vxlan.remoteMacInfoDir->vniInfo()->vniEntryIs("Vxlan1", Ixo::VXLAN::VniEntry{10010, 10, "Vxlan1"});
    vxlanHelper->ixoVtepHelper()->nextHopIdToTunnelIdMapIs(kRemoteFec, kTunnel);
    // Made last because it takes nearly everything above. It shares the ring status, flushTable
    // and pollerStatus with the poll helper, so what one of them changes there the other sees.
    poller = Qor::makePtr<VornMacAddrPollerSm>(
        nullptr, Qor::activityManager()->clock(), sim.ring().status, sim.attachedCoprocessor(), macTableIn, cliConfig,
        sim.vornStatus(), lagMap, bridgingConfig, bridgingStatus, routerMacTable, vxlan.mlagHostTableAfterCodef,
        vxlan.mlagStatus, ixoHelper, helper, flushTable, em, macFlushTable, vxlanHelper, shadow, pending, olpStatus,
        redundancy, ssoConfig, vxlan.acsd, pollerStatus, vxlan.l2RibOutput);
  }

  Sim::SimChip& chip() { return sim.chip(kFap); }
  // The poller's picture of the chip.
  VornMacTable& picture() const { return *poller->macTable(); }
  U32 receiveFec() const { return vornFecReceiveL2FecIndex(sim.vornStatus()); }
  U32 dropFec() const { return vornFecDropFecIndex(sim.vornStatus()); }
  // One synchronisation of what the picture holds now, after a poll of that type.
  void sync(MactCmdType pollType = macPoll_) {
    // The poll type is put into the shared status before the synchronisation starts. Nothing is
    // enqueued and the simulation is not run here, so the picture must already hold what the test
    // wants synchronised.
    pollerStatus->currPollTypeIs(pollType);
    poller->syncHwPollMacTables();
  }
  // Reads the flush table shared with the poll helper. Flushes asked of the recording helper are
  // not here but in ixoHelper->flushes.
  std::vector<FlushTableEntry> queuedFlushes() const { return flushTable->flushEntry().keys(); }

  Sim::SimSystem sim{{{kFap, 3}}, {"pollerRing", "agingRing"}};
  Qor::Ptr<VornMacAddrPollHelper> helper;
  VxlanWorld vxlan;
  Qor::Ptr<VornMactVxlanHelper> vxlanHelper = vxlan.helper();
  Qor::Ptr<IxoTypes::MacTable> macTableIn = Qor::makePtr<IxoTypes::MacTable>("macTableIn");
  Qor::Ptr<Hardware::Vorn::CliConfig> cliConfig = Qor::makePtr<Hardware::Vorn::CliConfig>("cli");
  Qor::Ptr<Bridging::Config> bridgingConfig = Qor::makePtr<Bridging::Config>("bridgingConfig");
  Qor::Ptr<Bridging::Status> bridgingStatus = Qor::makePtr<Bridging::Status>();
  Qor::Ptr<Lodex::EntityManager> em = Qor::makePtr<Lodex::EntityManager>();
  Qor::Ptr<MacFlushTable> macFlushTable = MacFlushTable::MacFlushTableIs();
  Qor::Ptr<PendingMacTable> pending = pendingMacTableFactory("pendingLearnedRemoteMacTable");
  Qor::Ptr<MactReqEnabledStatus> olpStatus = Qor::makePtr<MactReqEnabledStatus>();
  Qor::Ptr<Redundancy::RedundancyStatus> redundancy = Qor::makePtr<Redundancy::RedundancyStatus>();
  Qor::Ptr<Stage::AgentConfig> ssoConfig = Qor::makePtr<Stage::AgentConfig>("MactAgent");
  // Holds the same status object that the constructor body fills afterwards, so the ports and LAGs
  // added there are visible to it.
  Qor::Ptr<RecordingHelper> ixoHelper = Qor::makePtr<RecordingHelper>(sim.vornStatus());
  // 16 + 12 * 64 = 784 zeroed bytes. The 64 is passed to the shadow table as well, and the two
  // must change together. The table gets a raw pointer into this vector, so the vector must not be
  // resized and must outlive it.
  std::vector<U8> shadowRegion = std::vector<U8>(16 + 12 * 64);
  Qor::Ptr<MacShadowTable> shadow = Qor::makePtr<MacShadowTable>("mactShadow", shadowRegion.data(), 64,
                                                                  sim.vornStatus(), nullptr, VornMactInfo{});
  Qor::Ptr<VornMacAddrPollerSm> poller;
};

}  // namespace SyncTest
