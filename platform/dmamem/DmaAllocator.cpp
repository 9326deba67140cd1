/*
 * Gives each named block its own host memory and a range of a 32-bit bus window that is handed out
 * upwards and never reused. The name map owns the blocks; a second map, ordered by bus address,
 * points into it so that a bus address leads back to host memory. A name has to be allocated
 * before it can be mapped, under the same current allocator, which is kept per thread.
 */
#include "platform/dmamem/DmaAllocator.h"

#include <cstring>
#include <new>

namespace DmaMem {
namespace {

DmaAllocator*& current() {
  thread_local DmaAllocator* allocator = nullptr;
  return allocator;
}

}  // namespace

U32 DmaAllocator::alloc(std::string_view name, U64 size, std::string_view owner) {
  ++allocCount_;
  // Set to 2, the next call leaves 1 and goes on, and the one after reaches 0 and fails; requests
  // for existing blocks count too.
  if (nthAllocFails_ != 0 && --nthAllocFails_ == 0) return 0;
  if (allocFails_ || failingNames_.count(name) != 0 || size == 0) return 0;
  if (auto it = blocks_.find(name); it != blocks_.end()) {
    return it->second.size >= size ? it->second.busAddress : 0;
  }
  // nextBus_ stays at or below the aligned limit, so this subtraction cannot wrap, whereas adding
  // a huge size could.
  if (size > kBusLimit - nextBus_) return 0;
  std::unique_ptr<U8[]> memory(new (std::nothrow) U8[size]);
  if (!memory) return 0;
  std::memset(memory.get(), kFreshByte, size);
  const U64 bus = nextBus_;
  // A block of 5000 bytes at 0x10000000 puts the next one at 0x10002000.
  nextBus_ = (bus + size + kBusAlign - 1) / kBusAlign * kBusAlign;
  auto [it, added] = blocks_.emplace(std::string(name), Block{std::string(name), std::string(owner), size,
                                                                static_cast<U32>(bus), std::move(memory)});
  (void)added;
  // Map nodes do not move, so the pointer stays valid as blocks are added.
  byBus_.emplace(bus, &it->second);
  return static_cast<U32>(bus);
}

U8* DmaAllocator::map(std::string_view name) const {
  const Block* b = block(name);
  return b ? b->memory.get() : nullptr;
}

U8* DmaAllocator::hostAddress(U64 busAddress, U64 len) const {
  // Finds the first block starting above the address; only the one before it can hold the address.
  auto it = byBus_.upper_bound(busAddress);
  if (it == byBus_.begin()) return nullptr;
  const Block& b = *std::prev(it)->second;
  const U64 offset = busAddress - b.busAddress;
  if (offset > b.size || len > b.size - offset) return nullptr;
  return b.memory.get() + offset;
}

const DmaAllocator::Block* DmaAllocator::block(std::string_view name) const {
  auto it = blocks_.find(name);
  return it == blocks_.end() ? nullptr : &it->second;
}

void DmaAllocator::allocFailsIs(const std::string& name, bool fails) {
  if (fails) {
    failingNames_.insert(name);
  } else {
    failingNames_.erase(name);
  }
}

DmaAllocator* dmaAllocator() {
  if (current() == nullptr) {
    static thread_local DmaAllocator fallback;
    current() = &fallback;
  }
  return current();
}

DmaAllocatorScope::DmaAllocatorScope(DmaAllocator& allocator) : previous_(current()) { current() = &allocator; }

// Scopes must end in reverse order of their start, or a stale allocator becomes current.
DmaAllocatorScope::~DmaAllocatorScope() { current() = previous_; }

}  // namespace DmaMem
