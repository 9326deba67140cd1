// A simulated switch whose chip 1 the poll helper polls over the ring "pollerRing" into a DMA
// table copy sized for the chip, with the helper's inputs: LAG mapping, routing, router MACs,
// flush table and poller status. Records are built field by field with the record layout, as
// the chip holds them, and put straight into the chip's table.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimSystem.h"
#include "poller/VornMacAddrPollHelper.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace PollTest {

using Hardware::Vorn::DestinationId;
using namespace Hardware::VornMact;

inline constexpr U8 kFap = 1;

inline Ovix::EthAddr mac(U8 last, U8 first = 0x00) { return Ovix::EthAddr(first, 0x11, 0x22, 0x33, 0x44, last); }

// The parts of a record the decode reads.
struct Record {
  Ovix::EthAddr mac;
  U16 vsi = 10;
  U64 payload = 0;  // the destination bits; the flags below are written after it
  bool fec = false;
  bool sysport = false;
  bool dynamic = false;
  bool swProgrammed = false;
  bool saDrop = false;
  U8 ageStatus = 0;
};

// Writes the record's fields into the bytes at `at`, a CPU request record image of the chip type.
inline void writeRecord(Hardware::ChipType chipType, U8* at, U32 bytes, const Record& r) {
  Hardware::VornMactCpuRequestRequest v(chipType, at, bytes, false, 0);
  v.lemReqMffIsKeyIs(1);
  v.lemReqMffMacAddrWord2Is(r.mac.word(2));
  v.lemReqMffMacAddrWord1Is(r.mac.word(1));
  v.lemReqMffMacAddrWord0Is(r.mac.word(0));
  v.lemReqMffVsiIs(r.vsi);
  v.lemReqPayloadIs(r.payload);
  if (r.fec) v.lemReqPayloadFecBitIs(1);
  if (r.sysport) v.lemReqPayloadSysportBitIs(1);
  if (r.swProgrammed) v.lemReqPayloadSwProgrammedBitIs(1);
  v.lemReqPayloadIsDynamicIs(r.dynamic ? 1 : 0);
  v.lemReqSaDropBitIs(r.saDrop ? 1 : 0);
  v.lemReqAgePayloadAgeStatusIs(r.ageStatus);
}

inline Sim::SimMacEntry simEntry(Hardware::ChipType chipType, const Record& r) {
  Sim::SimMacEntry::Record bytes{};
  writeRecord(chipType, bytes.data(), Sim::SimMacEntry::kRecordBytes, r);
  return Sim::SimMacEntry(chipType, bytes);
}

// What a poll helper reads and writes besides its ring, its chip status and its DMA copy: the LAG
// map, routing (on), the poller's shared data with its router MAC table, the flush table and a
// poller status. The worlds below derive from it and make their helper with helperIs.
struct PollHelperInputs {
  PollHelperInputs() {
    routing->routingIs(true);
    data->routerMacTableIs(routerMacTable);
  }
  Qor::Ptr<VornMacAddrPollHelper> helperIs(const VornMactInfo& info, const Sim::SimSystem::Ring& ring,
                                          const Qor::Ptr<Hardware::Vorn::Status>& vornStatus) const {
    return Qor::makePtr<VornMacAddrPollHelper>(info, ring.config, ring.status, vornStatus, lagMap, nullptr, routing,
                                               routing6, data, flushTable, pollerStatus);
  }

  Qor::Ptr<LagDestIdMapping> lagMap = Qor::makePtr<LagDestIdMapping>();
  Qor::Ptr<Routing::RoutingInfo> routing = Qor::makePtr<Routing::RoutingInfo>("routingInfo");
  Qor::Ptr<Routing6::RoutingInfo> routing6 = Qor::makePtr<Routing6::RoutingInfo>("routing6Info");
  Qor::Ptr<IxoTypes::MacTable> routerMacTable = Qor::makePtr<IxoTypes::MacTable>("routerMacTable");
  Qor::Ptr<MactPollerSmData> data = Qor::makePtr<MactPollerSmData>();
  Qor::Ptr<MacFlushTable> flushTable = MacFlushTable::MacFlushTableIs();
  Qor::Ptr<MactPollerStatus> pollerStatus = mactPollerStatusFactory();
};

struct PollWorld : PollHelperInputs {
  explicit PollWorld(Hardware::ChipType chipType, bool simulation = false,
                     std::vector<Sim::SimSystem::ChipSpec> chips = {})
      : chipType(chipType),
        sim(chips.empty() ? std::vector<Sim::SimSystem::ChipSpec>{{kFap, chipType}} : chips, {"pollerRing"}) {
    const U32 chunks = lemHwTableChunks(chipType);
    const Sim::SimSystem::DmaBlock copy = sim.dmaBlockIs("VornMacTable", lemChunkByteOffset(chunks + 1, 2048));
    info = VornMactInfo{copy.busAddress, reinterpret_cast<U64>(copy.mapped), simulation, 2048, chunks};
    helper = helperIs(info, sim.ring(), sim.vornStatus());
  }
  Sim::SimChip& chip(U8 fap = kFap) { return sim.chip(fap); }
  void put(const Record& r, U8 fap = kFap) { ASSERT_TRUE(chip(fap).entryIs(simEntry(chip(fap).chipType(), r))); }
  // One poll of chip fap into table, completed and handed to the helper.
  void poll(U8 fap = kFap) {
    helper->enqueuePollRequest(SchanAccel::FapId(fap), table, MactCmdType::macPoll_);
    sim.run();
    helper->handleCmdRingStatus();
  }
  const Hardware::Vorn::Status& status() const { return *sim.vornStatus(); }

  Hardware::ChipType chipType;
  Sim::SimSystem sim;
  VornMactInfo info;
  Qor::Ptr<VornMacTable> table = vornMacTableFactory("macTable");
  Qor::Ptr<VornMacAddrPollHelper> helper;
};

}  // namespace PollTest
