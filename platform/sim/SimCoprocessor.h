// The simulated coprocessor: the accelerator engine, registered under an accelerator index,
// that executes the ring slots the ring machinery hands it on simulated chips, reading each
// slot through its bus address in DMA memory (the allocator in use) and writing the response
// back into it.
//
// By default it executes and completes work as it is handed over, which happens at a turn of
// the loop after the work was enqueued. With completions held it still executes the work as
// it arrives, so the chips change, but keeps the completions: releaseBatches(n) delivers those
// of the n oldest batches held, in order, and holding off delivers every one held.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/schanaccel/Accelerator.h"
#include "platform/schanaccel/Fapmask.h"
#include "platform/sim/SimChip.h"
#include "platform/sim/SimPollAnswer.h"

namespace Sim {

class SimCoprocessor : public SchanAccel::Accelerator {
 public:
  static constexpr U32 kAccelIndex = 5;

  explicit SimCoprocessor(U32 accelIndex = kAccelIndex);
  ~SimCoprocessor() override;

  // Adds a chip; one chip per FapId.
  SimChip& chipIs(SchanAccel::FapId fap, Hardware::ChipType chipType);
  SimChip* chip(SchanAccel::FapId fap) const;
  SimChip& chip(U8 fap) const;
  // The chips of the coprocessor.
  SchanAccel::Fapmask fapmask() const;

  void holdCompletionsIs(bool hold);
  bool holdCompletions() const { return hold_; }
  void releaseBatches(U32 n = 1);
  // Batches with completions held (a batch counts once however many of its parts are held).
  U32 heldBatches() const;
  U64 messagesExecuted() const { return messagesExecuted_; }
  // The wrong answer the chip gives to its polls from now on; an empty answer clears it.
  void pollAnswerIs(U8 fap, const SimPollAnswer& answer) { pollAnswer_[fap] = answer; }

  void ringWorkIs(const SchanAccel::RingWork& work, std::function<void()> done) override;

 private:
  struct Held {
    bool endsBatch;
    std::function<void()> done;
  };
  void deliver();
  // The host addresses of the messages' slots into slots_, null where a slot is not in DMA
  // memory.
  void slotsOf(const std::vector<SchanAccel::SlotMessage>& messages);

  std::map<U8, std::unique_ptr<SimChip>> chips_;
  bool hold_ = false;
  std::deque<Held> held_;
  U32 releaseCredit_ = 0;
  U64 messagesExecuted_ = 0;
  std::map<U8, SimPollAnswer> pollAnswer_;
  std::vector<U8*> slots_;  // of the part being run, kept from part to part
  SchanAccel::AcceleratorRegistration registration_;
};

}  // namespace Sim
