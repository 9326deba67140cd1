// The chip helper's world for tests: the tables the agent start creates, a gen4 chip status
// (receive FEC 0x1EFFC, drop FEC 0x1EFFD) with Ethernet1 on port 17, Port-Channel1 a valid LAG
// (id 5), Port-Channel2 a LAG whose destination id is not valid, and the hardware helper over
// them. Optionally the MAC writer on a ring of a simulated switch.
#pragma once

#include <memory>
#include <vector>

#include "macaddr/VornMacAddrSchanSm.h"
#include "macaddr/VornMacAddrSmHelper.h"
#include "macaddr/VornMacAddrSmTestHelper.h"
#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimSystem.h"

namespace MacAddrTest {

using Bridging::EntryType;
using Bridging::MacVlanPair;
using Hardware::Vorn::DestinationId;
using Hardware::Vorn::LagDestinationId;
using Hardware::VornMact::MacHostEntry;

inline constexpr U32 kReceiveFec = 0x1EFFC;
inline constexpr U32 kDropFec = 0x1EFFD;
inline constexpr LagDestinationId kLag5{true, true, 5, 4096};
inline constexpr LagDestinationId kInvalidLag{false, true, 6, 4096};

inline Ovix::EthAddr mac(U8 last) { return Ovix::EthAddr(0x00, 0x1c, 0x73, 0x00, 0x00, last); }
inline MacVlanPair key(U8 last, U32 vlan = 10) { return MacVlanPair{mac(last), vlan}; }
inline Bridging::HostKey hostKey(U8 last, U16 fid = 10) { return Bridging::HostKey{fid, mac(last)}; }

// The tables of the start and a chip status. The shadow holds 64 entries.
struct Tables {
  static constexpr U32 kShadowEntries = 64;

  explicit Tables(Qor::Ptr<Hardware::Vorn::Status> status = Qor::makePtr<Hardware::Vorn::Status>())
      : vornStatus(std::move(status)) {
    vornStatus->systemPhyPortIdIs("Ethernet1", 17);
    vornStatus->systemPhyPortIdIs("Ethernet2", 18);
    vornStatus->lagStatusIs("Port-Channel1", kLag5);
    vornStatus->lagStatusIs("Port-Channel2", kInvalidLag);
    vornStatus->maxMacTableSizeIs(262144);
    shadow = Qor::makePtr<Hardware::VornMact::MacShadowTable>("mactShadow", shadowRegion.data(), kShadowEntries,
                                                              vornStatus, nullptr, Hardware::VornMact::VornMactInfo{});
  }
  Qor::Ptr<Hardware::VornMact::VornMacAddrSmHelper> hardwareHelper(
      const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig = nullptr) const {
    return Qor::makePtr<Hardware::VornMact::VornMacAddrSmHelper>(
        "macAddrSmHelper", pending, vornStatus, bridgingStatus, shadow, missingInFdbStatus, missingInShadowTable,
        macAging, macHostTable, macFlushTable, cmdRingConfig, Hardware::VornMact::VornMactInfo{}, lagDestIdMapping,
        macTableIn, macLearning);
  }
  Qor::Ptr<Hardware::VornMact::VornMacAddrSmTestHelper> testHelper() const {
    return Qor::makePtr<Hardware::VornMact::VornMacAddrSmTestHelper>("macAddrSmTestHelper", pending, vornStatus,
                                                                     bridgingStatus, shadow, missingInFdbStatus,
                                                                     missingInShadowTable, testOutput);
  }
  // The shadow entry of a host key, or null.
  const Hardware::VornMact::MacShadowEntry* shadowEntry(const Bridging::HostKey& k) const {
    const U32* idx = shadow->keyEntry().find(k);
    return idx ? shadow->arrayEntry().find(*idx) : nullptr;
  }

  Qor::Ptr<Hardware::Vorn::Status> vornStatus;
  Qor::Ptr<Hardware::VornMact::PendingMacTable> pending =
      Qor::makePtr<Hardware::VornMact::PendingMacTable>("pendingLearnedRemoteMacTable");
  Qor::Ptr<Bridging::Status> bridgingStatus = Qor::makePtr<Bridging::Status>();
  std::vector<U8> shadowRegion = std::vector<U8>(16 + 12 * kShadowEntries, 0);
  Qor::Ptr<Hardware::VornMact::MacShadowTable> shadow;
  Qor::Ptr<Hardware::VornMact::HostKeyTable> missingInFdbStatus = Qor::makePtr<Hardware::VornMact::HostKeyTable>();
  Qor::Ptr<Hardware::VornMact::HostKeyTable> missingInShadowTable = Qor::makePtr<Hardware::VornMact::HostKeyTable>();
  Qor::Ptr<Hardware::VornMact::MacAging> macAging = Qor::makePtr<Hardware::VornMact::MacAging>();
  Qor::Ptr<Hardware::VornMact::MacHostTable> macHostTable = Qor::makePtr<Hardware::VornMact::MacHostTable>();
  Qor::Ptr<Hardware::VornMact::MacFlushTable> macFlushTable = Hardware::VornMact::MacFlushTable::MacFlushTableIs();
  Qor::Ptr<Hardware::VornMact::LagDestIdMapping> lagDestIdMapping =
      Qor::makePtr<Hardware::VornMact::LagDestIdMapping>();
  Qor::Ptr<IxoTypes::MacTable> macTableIn = Qor::makePtr<IxoTypes::MacTable>("macTableIn");
  Qor::Ptr<Hardware::Vorn::Feature::MacLearning> macLearning = Qor::makePtr<Hardware::Vorn::Feature::MacLearning>();
  Qor::Ptr<Hardware::VornMact::VornMacAddrSmTestHelperOutput> testOutput =
      Qor::makePtr<Hardware::VornMact::VornMacAddrSmTestHelperOutput>();
};

// A simulated switch (chips of the given types, gen3 and up), the tables over its chip status,
// the hardware helper and the MAC writer on the switch's first ring.
struct SimWorld {
  explicit SimWorld(std::vector<Sim::SimSystem::ChipSpec> chips = {{0, 3}, {1, 3}}, U32 maxBatchSize = 4505,
                    U32 ringSlots = 12288)
      : sim(std::move(chips), {"cmdRing"}, ringSlots), tables(sim.vornStatus()) {
    helper = tables.hardwareHelper(sim.ring().config);
    writer = Hardware::VornMact::VornMacAddrSchanSm::VornMacAddrSchanSmIs(
        Qor::activityManager()->clock(), sim.ring().config, sim.ring().status, maxBatchSize, tables.macHostTable,
        sim.attachedCoprocessor(), sim.vornStatus(), tables.pending);
  }
  ~SimWorld() {
    writer = nullptr;
    helper = nullptr;
  }
  void run() { sim.run(); }

  Sim::SimSystem sim;
  Tables tables;
  Qor::Ptr<Hardware::VornMact::VornMacAddrSmHelper> helper;
  Qor::Ptr<Hardware::VornMact::VornMacAddrSchanSm> writer;
};

}  // namespace MacAddrTest
