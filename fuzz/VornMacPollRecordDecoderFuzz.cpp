// Polled records as a chip or a damaged DMA copy may hold them, decoded for each chip type
// against a chip status, LAG mapping, router MAC table and routing state that the input also
// sets. Each record sits alone in a buffer of exactly one record, so that any read past it is
// reported.
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "poller/VornMacPollRecordDecoder.h"
#include "src-includes/VornMact/VornMactUtils.h"

using namespace Hardware::VornMact;

extern "C" int LLVMFuzzerTestOneInput(const U8* data, std::size_t size) {
  Fuzz::FuzzInput in(data, size);
  Fuzz::FuzzLoop loop;
  const Hardware::Vorn::ChipRow row = Hardware::Vorn::kChipRows[in.below(Hardware::Vorn::kChipRows.size())];

  auto status = Qor::makePtr<Hardware::Vorn::Status>();
  status->oldestFapInSystemIs(row.fapType);
  status->fecIndexByRevMajorIs(in.flag());
  status->lagModeIs(static_cast<Hardware::Vorn::LagMode>(in.below(4)));
  status->maxLagIdIs(in.take<U16>());
  auto lagMap = Qor::makePtr<LagDestIdMapping>();
  auto routerMacs = Qor::makePtr<IxoTypes::MacTable>("routerMacTable");
  const U32 ports = in.below(8);
  for (U32 i = 0; i < ports; ++i) status->systemPhyPortIdIs(Ovix::IntfId("Ethernet" + std::to_string(i + 1)), in.take<U16>());
  const U32 lags = in.below(8);
  for (U32 i = 0; i < lags; ++i) lagMap->destIdToLagIs(in.take<U32>(), Ovix::IntfId("Port-Channel" + std::to_string(i + 1)));
  const U32 routers = in.below(4);
  for (U32 i = 0; i < routers; ++i) {
    const U16 w0 = in.take<U16>(), w1 = in.take<U16>(), w2 = in.take<U16>();
    const Bridging::MacVlanPair key{Ovix::EthAddr::fromWords(w0, w1, w2), in.take<U16>()};
    routerMacs->macEntryIs(IxoTypes::MacAddressTableEntry(key, Ovix::IntfId("Cpu"), Bridging::EntryType::configuredStatic));
  }
  auto routing = Qor::makePtr<Routing::RoutingInfo>("routingInfo");
  auto routing6 = Qor::makePtr<Routing6::RoutingInfo>("routing6Info");
  routing->routingIs(in.flag());
  routing6->routingIs(in.flag());
  auto flushTable = MacFlushTable::MacFlushTableIs();

  VornMacPollRecordDecoder decoder(row.chipType, status, lagMap, in.flag() ? routerMacs : nullptr, routing, routing6,
                                   in.flag() ? flushTable : nullptr);
  for (U32 idx = 0; !in.empty(); ++idx) {
    std::vector<U8> record(kLemEntryBytes);
    for (U8& b : record) b = in.byte();
    const std::optional<VornMacTableEntry> e = decoder.decode(record.data(), idx);
    if (e && (e->key.vlanId < Bridging::VlanId::min || e->key.vlanId > Bridging::VlanId::max)) std::abort();
  }
  return 0;
}
