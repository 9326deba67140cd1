// The coprocessor engine that executes ring slots, registered under an accelerator index.
// The ring machinery hands it the messages it wrote into ring slots, part of one batch at a
// time; the engine executes them in order on their chips, writes each response into its slot
// (SchanAccelCmdRing) and then calls done: within ringWorkIs, or later when it holds its
// completions. Work handed over later completes after work handed over before.
#pragma once

#include <functional>
#include <vector>

#include "platform/schanaccel/FapId.h"
#include "platform/vorn/ChipTable.h"

namespace SchanAccel {

// One message in one ring slot, for one chip.
struct SlotMessage {
  FapId fap;
  Hardware::ChipType chipType;  // the type the message was filled for
  U32 busAddress;               // of the slot
  U32 dwcWrite;                 // message words
  U32 dwcRead;                  // response words
};

// The messages stay the ring machinery's: an engine reads them within ringWorkIs.
struct RingWork {
  const std::vector<SlotMessage>& messages;
  bool endsBatch = false;  // the last part of its batch
};

class Accelerator {
 public:
  Accelerator() = default;
  Accelerator(const Accelerator&) = delete;
  Accelerator& operator=(const Accelerator&) = delete;
  virtual ~Accelerator() = default;
  virtual void ringWorkIs(const RingWork& work, std::function<void()> done) = 0;
};

// The engine registered under an index; null when none is.
Accelerator* accelerator(U32 accelIndex);

// Calls back whenever an engine is registered under an index, for the watch's life, so that
// work waiting for an engine starts once one is there.
class AcceleratorWatch {
 public:
  AcceleratorWatch(U32 accelIndex, std::function<void()> onRegistered);
  ~AcceleratorWatch();
  AcceleratorWatch(const AcceleratorWatch&) = delete;
  AcceleratorWatch& operator=(const AcceleratorWatch&) = delete;

  U32 accelIndex() const { return accelIndex_; }
  void registered() const { onRegistered_(); }

 private:
  U32 accelIndex_;
  std::function<void()> onRegistered_;
};

// Registers an engine under an index for the registration's life; one engine per index. The
// watches of the index are called once the engine is registered.
class AcceleratorRegistration {
 public:
  AcceleratorRegistration(U32 accelIndex, Accelerator& accelerator);
  ~AcceleratorRegistration();
  AcceleratorRegistration(const AcceleratorRegistration&) = delete;
  AcceleratorRegistration& operator=(const AcceleratorRegistration&) = delete;

 private:
  U32 accelIndex_;
};

}  // namespace SchanAccel
