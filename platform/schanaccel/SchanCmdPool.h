// The memory of S-channel commands. A writer may make a million commands in one turn, one heap
// block each, and drop them all a few turns later; the heap then merges the freed blocks, hands
// the pages back and faults them in again for the next burst. Commands instead take their
// memory from free lists of this thread, one per 16-byte size class up to kMaxPooledBytes,
// filled from slabs that are kept for the process's life: making and dropping a command costs
// a few instructions, and a burst's commands lie densely, in the order they were made.
//
// A block may be given back on any thread: it joins that thread's list. Larger blocks go to
// the heap. Under AddressSanitizer every block goes to the heap, so that a command used after
// its release or released twice is still caught.
#pragma once

#include <cstddef>

#include "platform/qor/Types.h"

namespace SchanAccel {

class SchanCmdPool {
 public:
  static constexpr std::size_t kMaxPooledBytes = 256;
  static constexpr std::size_t kSlabBytes = 64 * 1024;

  static void* allocate(std::size_t bytes);
  // bytes: what allocate was asked for.
  static void deallocate(void* block, std::size_t bytes) noexcept;
};

}  // namespace SchanAccel
