/*
 * Runs ring work on simulated chips and decides when its completion callback fires. ringWorkIs
 * resolves the slot addresses into slots_, then executes the messages in order, each on the chip
 * of its FapId. Without a hold the callback runs before ringWorkIs returns; otherwise it joins
 * held_, which deliver drains from the front as far as releaseCredit_ allows. A chip has to be
 * added before work for its FapId arrives, since an unknown FapId is fatal.
 */
#include "platform/sim/SimCoprocessor.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/dmamem/DmaAllocator.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/schanaccel/SchanAccelCmdRing.h"
#include "platform/schanaccel/SchanCmd.h"

namespace Sim {

SimCoprocessor::SimCoprocessor(U32 accelIndex) : registration_(accelIndex, *this) {}

SimCoprocessor::~SimCoprocessor() = default;

SimChip& SimCoprocessor::chipIs(SchanAccel::FapId fap, Hardware::ChipType chipType) {
  Qor::assertThat(!fap.isNull(), "a simulated chip needs a FapId");
  // A null pointer claims the FapId first, so a duplicate is caught before a second chip is built.
  // The unique_ptr keeps the returned reference valid as more chips are added.
  auto [it, added] = chips_.emplace(fap.value(), nullptr);
  if (!added) Qor::fatal("a simulated chip with FapId " + std::to_string(fap.value()) + " exists already");
  it->second = std::make_unique<SimChip>(fap, chipType);
  return *it->second;
}

SimChip* SimCoprocessor::chip(SchanAccel::FapId fap) const {
  auto it = chips_.find(fap.value());
  return it == chips_.end() ? nullptr : it->second.get();
}

SimChip& SimCoprocessor::chip(U8 fap) const {
  SimChip* c = chip(SchanAccel::FapId(fap));
  if (c == nullptr) Qor::fatal("no simulated chip with FapId " + std::to_string(fap));
  return *c;
}

SchanAccel::Fapmask SimCoprocessor::fapmask() const {
  SchanAccel::Fapmask m;
  for (const auto& [fap, chip] : chips_) m.fapIdIs(SchanAccel::FapId(fap), true);
  return m;
}

void SimCoprocessor::slotsOf(const std::vector<SchanAccel::SlotMessage>& messages) {
  // A part's slots follow one another in the ring, wrapping at its end: DMA memory is looked up
  // once for each run of adjacent slots.
  constexpr U32 kSlot = SchanAccel::SchanAccelCmdRing::kSlotBytes;
  const DmaMem::DmaAllocator* dma = DmaMem::dmaAllocator();
  slots_.resize(messages.size());
  for (std::size_t k = 0; k < messages.size();) {
    std::size_t end = k + 1;
    while (end < messages.size() && messages[end].busAddress == messages[end - 1].busAddress + kSlot) ++end;
    U8* run = dma->hostAddress(messages[k].busAddress, U64{end - k} * kSlot);
    for (std::size_t i = k; i < end; ++i) {
      // When the run as a whole does not resolve, each slot is looked up alone, so one bad address
      // leaves only its own entry null.
      slots_[i] = run != nullptr ? run + (i - k) * kSlot : dma->hostAddress(messages[i].busAddress, kSlot);
    }
    k = end;
  }
}

void SimCoprocessor::ringWorkIs(const SchanAccel::RingWork& work, std::function<void()> done) {
  // Consecutive messages mostly go to one chip: its lookups are kept from one to the next.
  SchanAccel::FapId lastFap;
  SimChip* c = nullptr;
  const SimPollAnswer* answer = nullptr;
  slotsOf(work.messages);
  // A chip's key index lookup mostly misses the cache: each message starts the load of the
  // slot that the message a few places further on looks up.
  constexpr std::size_t kPrefetchAhead = 8;
  const auto prefetch = [&](std::size_t k) {
    if (k >= work.messages.size() || slots_[k] == nullptr) return;
    const SchanAccel::SlotMessage& ahead = work.messages[k];
    // A missing chip is passed over here; the main loop stops on it at its turn, after the earlier
    // messages have run.
    SimChip* to = ahead.fap == lastFap && c != nullptr ? c : chip(ahead.fap);
    if (to != nullptr) to->prefetch(slots_[k], ahead.dwcWrite);
  };
  for (std::size_t k = 0; k < kPrefetchAhead; ++k) prefetch(k);
  for (std::size_t k = 0; k < work.messages.size(); ++k) {
    const SchanAccel::SlotMessage& m = work.messages[k];
    U8* slot = slots_[k];
    prefetch(k + kPrefetchAhead);
    if (c == nullptr || m.fap != lastFap) {
      c = chip(m.fap);
      if (c == nullptr) Qor::fatal("ring work for FapId " + std::to_string(m.fap.value()) + ", which has no simulated chip");
      lastFap = m.fap;
      auto it = pollAnswer_.find(m.fap.value());
      answer = it == pollAnswer_.end() ? nullptr : &it->second;
    }
    if (slot == nullptr) Qor::fatal("a ring slot outside DMA memory");
    // Decided before execute, which writes the response into the same slot that still holds the
    // request.
    const bool wrongAnswer = answer && pollAnswerCovers(*answer, slot, SchanAccel::schanCmdHver(c->chipType()));
    c->execute(slot, m.dwcWrite, m.dwcRead);
    if (wrongAnswer) pollAnswerApply(*answer, slot, m.dwcRead);
    ++messagesExecuted_;
  }
  if (!hold_) {
    done();
    return;
  }
  held_.push_back(Held{work.endsBatch, std::move(done)});
  deliver();
}

void SimCoprocessor::holdCompletionsIs(bool hold) {
  hold_ = hold;
  if (hold) return;
  releaseCredit_ = 0;
  while (!held_.empty()) {
    // The part leaves the queue before its callback runs, so a callback that re-enters this object
    // does not meet it again.
    Held h = std::move(held_.front());
    held_.pop_front();
    h.done();
  }
}

// Counts the parts that end a batch, plus one if the newest part held leaves its batch open:
// endsBatch values false, true, false give 1 + 1 = 2.
U32 SimCoprocessor::heldBatches() const {
  U32 n = 0;
  for (const Held& h : held_) n += h.endsBatch ? 1 : 0;
  return n + ((!held_.empty() && !held_.back().endsBatch) ? 1 : 0);
}

void SimCoprocessor::releaseBatches(U32 n) {
  releaseCredit_ = std::min(releaseCredit_ + n, heldBatches());
  deliver();
}

void SimCoprocessor::deliver() {
  // A released batch whose later parts are not handed over yet completes as they arrive.
  while (!held_.empty() && releaseCredit_ > 0) {
    Held h = std::move(held_.front());
    held_.pop_front();
    // Only a batch's last part spends credit. With false, true, false held and 2 released, all
    // three parts go out and credit 1 remains, so the open batch's next part is delivered on
    // arrival.
    if (h.endsBatch) --releaseCredit_;
    h.done();
  }
}

}  // namespace Sim
