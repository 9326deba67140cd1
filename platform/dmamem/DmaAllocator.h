// DMA memory: named blocks of host memory, each with a bus address under which a coprocessor
// reaches it. A block keeps its name, size and content for the allocator's life, so a process
// that asks for the same name again gets the same block back (an image kept in it survives).
//
// The allocator in use is the one installed by the innermost DmaAllocatorScope, else a process
// default. Tests install their own for a scope, so no block leaks from one test to the next.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/qor/Types.h"

namespace DmaMem {

class DmaAllocator {
 public:
  // Bus addresses are 32-bit: blocks are placed from kBusBase up, each on a kBusAlign
  // boundary, and none reaches past kBusLimit. 0 is never a bus address.
  static constexpr U64 kBusBase = 0x10000000;
  static constexpr U64 kBusLimit = 0xF0000000;
  static constexpr U64 kBusAlign = 4096;
  // A new block holds this byte everywhere: DMA memory comes uninitialised, and users that
  // rely on zeroes must clear what they use.
  static constexpr U8 kFreshByte = 0xA5;

  struct Block {
    std::string name;
    std::string owner;
    U64 size;
    U32 busAddress;
    std::unique_ptr<U8[]> memory;
  };

  DmaAllocator() = default;
  DmaAllocator(const DmaAllocator&) = delete;
  DmaAllocator& operator=(const DmaAllocator&) = delete;

  // The bus address of the block of that name: a new block of size bytes, or the existing one
  // when it is at least that large. 0 when the allocation fails: size 0, a size past the bus
  // window, an existing block that is smaller, no host memory, or a failure set for tests.
  U32 alloc(std::string_view name, U64 size, std::string_view owner);
  // Where the process sees the block of that name; null for an unknown name.
  U8* map(std::string_view name) const;
  // Host memory of the bus range [busAddress, busAddress + len) when it lies inside one block;
  // null otherwise (the coprocessor's view of the bus).
  U8* hostAddress(U64 busAddress, U64 len) const;

  const Block* block(std::string_view name) const;
  std::size_t blockCount() const { return blocks_.size(); }

  // Test controls: every allocation fails, or only those of one name.
  void allocFailsIs(bool fails) { allocFails_ = fails; }
  void allocFailsIs(const std::string& name, bool fails);
  // Test control: the n-th allocation asked for from now fails (1: the next one), whatever its
  // name; 0 lets them pass again.
  void nthAllocFailsIs(U64 n) { nthAllocFails_ = n; }
  // Allocations asked for so far, failed ones included.
  U64 allocCount() const { return allocCount_; }

 private:
  std::map<std::string, Block, std::less<>> blocks_;
  std::map<U64, const Block*> byBus_;
  U64 nextBus_ = kBusBase;
  bool allocFails_ = false;
  std::set<std::string, std::less<>> failingNames_;
  U64 nthAllocFails_ = 0;
  U64 allocCount_ = 0;
};

// The allocator in use on this thread.
DmaAllocator* dmaAllocator();

// Installs an allocator as the one in use for a scope.
class DmaAllocatorScope {
 public:
  explicit DmaAllocatorScope(DmaAllocator& allocator);
  ~DmaAllocatorScope();
  DmaAllocatorScope(const DmaAllocatorScope&) = delete;
  DmaAllocatorScope& operator=(const DmaAllocatorScope&) = delete;

 private:
  DmaAllocator* previous_;
};

}  // namespace DmaMem
