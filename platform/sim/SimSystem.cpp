/*
 * Wires a simulated switch together in the constructor: chips first, then the command ring and the
 * named rings, and last the state machine that refers to all of them. After that, enqueue() puts
 * batches on a ring's configuration, and run() turns the activity loop until nothing is left to
 * do. Teardown goes the other way, with the machine first.
 */
#include "platform/sim/SimSystem.h"

#include <algorithm>
#include <cstring>

#include "platform/dmamem/DmaMem.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/FatalAssertion.h"

namespace Sim {
namespace {

// A chip type without a row is fatal, so callers use the returned reference without a check.
const Hardware::Vorn::ChipRow& rowOf(Hardware::ChipType chipType) {
  for (const auto& r : Hardware::Vorn::kChipRows) {
    if (r.chipType == chipType) return r;
  }
  Qor::fatal("a simulated chip needs a chip type of the chip table");
}

}  // namespace

SimSystem::SimSystem(std::vector<ChipSpec> chips, std::vector<std::string> rings, U32 ringSlots)
    : scope_(allocator_),
      vornStatus_(Qor::makePtr<Hardware::Vorn::Status>()),
      coprocessor_(std::make_unique<SimCoprocessor>()),
      downloadedCoprocessor_(SchanAccel::coprocessorStatusFactory("downloadedCoprocessor")),
      attachedCoprocessor_(SchanAccel::coprocessorStatusFactory("attachedCoprocessor")) {
  // The starting value also stands when no chip has a smaller type or the chip list is empty.
  Hardware::Vorn::FapType oldest = Hardware::Vorn::fapTypeGen4_;
  for (const ChipSpec& c : chips) {
    const auto& row = rowOf(c.chipType);
    const std::string name = "Fap" + std::to_string(c.fap);
    // The chip id's low 8 bits are the FapId; the high byte keeps id 0x100 of chip 0 apart from
    // the 0 that a missing chip reads as.
    vornStatus_->fapIdIs(name, static_cast<U16>(0x100 | c.fap));
    vornStatus_->fapRevMajorIs(name, row.major);
    oldest = std::min(oldest, row.fapType);
    coprocessor_->chipIs(SchanAccel::FapId(c.fap), c.chipType);
    // Each named coprocessor carries a mask with just its own chip.
    const SchanAccel::Fapmask chipMask = SchanAccel::Fapmask::of(SchanAccel::FapId(c.fap));
    downloadedCoprocessor_->coprocessorIs(name, SchanAccel::Coprocessor(chipMask, 1));
  }
  vornStatus_->oldestFapInSystemIs(oldest);

  const U64 ringBytes = U64{ringSlots} * SchanAccel::SchanAccelCmdRing::kSlotBytes;
  const DmaBlock block = dmaBlockIs("SimCmdRing", ringBytes);
  cmdRing_ = Qor::makePtr<SchanAccel::SchanAccelCmdRing>("SimCmdRing", static_cast<U32>(ringBytes), block.mapped,
                                                         block.busAddress);
  auto pairs = SchanAccel::cmdRingConfigStatusPairsFactory("dummy");
  for (const std::string& name : rings) {
    // The pairs get the same config and status pointers that rings_ keeps, so what enqueue() puts
    // on ring i is what the machine sees.
    Ring r{SchanAccel::cmdRingConfigFactory(name + "Config"), SchanAccel::cmdRingStatusFactory(name + "Status")};
    pairs->configEnq(r.config);
    pairs->statusIs(r.config, r.status);
    rings_.push_back(r);
  }
  const auto clock = Qor::activityManager()->clock();
  cmdRingSm_ = Qor::makePtr<SchanAccel::CmdRingSm>("cmdRingSm", pairs, downloadedCoprocessor_, attachedCoprocessor_,
                                                   cmdRing_, clock, clock, SimCoprocessor::kAccelIndex);
  // Comes last, when the pairs, the ring and the coprocessors are all in place.
  cmdRingSm_->hasNotificationActiveIs(true);
}

// The allocator and its scope are the first members declared, so they are destroyed after this
// body and after every other member.
SimSystem::~SimSystem() {
  // The machines go before the coprocessor and the DMA memory they use.
  cmdRingSm_ = nullptr;
  rings_.clear();
  cmdRing_ = nullptr;
  coprocessor_.reset();
}

SimSystem::DmaBlock SimSystem::dmaBlockIs(const std::string& name, U64 size) {
  const U32 bus = dmamem_alloc_func(name, size, "@SimSystem");
  // Bus address 0 means that the allocation failed, so this check comes before the block is mapped
  // and cleared.
  Qor::assertThat(bus != 0, "SimSystem: no DMA memory for " + name);
  auto* mapped = static_cast<U8*>(dmamem_map(name, 1, 0, 0));
  std::memset(mapped, 0, size);
  return DmaBlock{bus, mapped};
}

// An index beyond the named rings throws from ring() before anything is queued.
void SimSystem::enqueue(const Qor::Ptr<SchanAccel::SchanCmds>& cmds, std::size_t i) {
  ring(i).config->cmdBatchEnq(cmds);
  // The version goes up after the batch is in the queue, so whoever sees the new version finds the
  // batch; it rises by 1 for one batch.
  ring(i).config->enqueueVersionInc(1);
}

void SimSystem::run() { Qor::activityManager()->runUntilIdle(); }

}  // namespace Sim
