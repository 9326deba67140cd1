// A command ring in DMA memory: slots of kSlotBytes, each carrying one S-channel message for
// one chip. The ring machinery zeroes a slot and has the command fill its message at byte 0;
// the coprocessor reads the message through the slot's bus address, executes it, and writes
// its response into the same slot: a descriptor of kResponseOffset bytes (byte 2: the number
// of 32-bit words from the slot's start that the checksum covers, descriptor and response
// words together; word 2: the XOR of those words, itself counted as 0), then the response
// words.
#pragma once

#include <cstring>

#include "platform/qor/Entity.h"

namespace SchanAccel {

class SchanAccelCmdRing : public Qor::Entity {
 public:
  static constexpr U32 kSlotBytes = 88;
  static constexpr U32 kResponseOffset = 28;
  static constexpr U32 kMaxResponseWords = (kSlotBytes - kResponseOffset) / 4;

  // size bytes of DMA memory, seen by the process at mappedAddress and by the coprocessor at
  // busAddress; the ring has size / kSlotBytes slots.
  SchanAccelCmdRing(Qor::Name name, U32 size, U8* mappedAddress, U32 busAddress)
      : Qor::Entity(std::move(name)), size_(size), mappedAddress_(mappedAddress), busAddress_(busAddress) {}
  const char* fwkType() const override { return "SchanAccel::SchanAccelCmdRing"; }

  U32 size() const { return size_; }
  U8* mappedAddress() const { return mappedAddress_; }
  U32 busAddress() const { return busAddress_; }
  U32 slots() const { return size_ / kSlotBytes; }
  U8* slot(U32 i) const { return mappedAddress_ + U64{i} * kSlotBytes; }
  U32 slotBusAddress(U32 i) const { return busAddress_ + i * kSlotBytes; }

  // Writes a response of n words (at most kMaxResponseWords) into a slot, as the coprocessor
  // does; the descriptor's other bytes are 0.
  static void slotResponseIs(U8* slot, const U32* words, U32 n);
  static const U8* slotResponse(const U8* slot) { return slot + kResponseOffset; }
  // Zeroes a slot with a few wide stores: a string store's start-up would cost more than the
  // slot's bytes, and every message and every response zeroes its slot first.
  static void zeroSlot(U8* slot) {
    static_assert(kSlotBytes % 8 == 0);
    static constexpr U64 zero[kSlotBytes / 8] = {};
    std::memcpy(slot, zero, sizeof zero);
  }

 private:
  U32 size_;
  U8* mappedAddress_;  // not owned: DMA memory
  U32 busAddress_;
};

}  // namespace SchanAccel
