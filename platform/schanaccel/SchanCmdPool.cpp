#include "platform/schanaccel/SchanCmdPool.h"

#include <new>

namespace SchanAccel {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;  // the heap's alignment, so every block keeps it
constexpr std::size_t kClasses = SchanCmdPool::kMaxPooledBytes / kGrain;
static_assert(SchanCmdPool::kMaxPooledBytes % kGrain == 0 && SchanCmdPool::kSlabBytes % kGrain == 0);

struct FreeBlock {
  FreeBlock* next;
};

// Constant-initialised and trivially destroyed, so a thread reaches its lists without a guard.
// The slabs are never given back: a block released after its thread ended, or on another
// thread, still points into live memory.
struct Lists {
  FreeBlock* free[kClasses] = {};
  U8* slabNext = nullptr;  // the unused rest of the newest slab
  U8* slabEnd = nullptr;
};
thread_local Lists lists;

constexpr std::size_t classOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace

void* SchanCmdPool::allocate(std::size_t bytes) {
  if (!kPooled || bytes == 0 || bytes > kMaxPooledBytes) return ::operator new(bytes);
  Lists& l = lists;
  const std::size_t c = classOf(bytes);
  if (FreeBlock* b = l.free[c]) {
    // Blocks released in a burst are out of the cache: start loading the one the next
    // allocation of this class takes, which its maker writes all over.
    if (FreeBlock* next = b->next) {
      __builtin_prefetch(next, 1);
      __builtin_prefetch(reinterpret_cast<const char*>(next) + 64, 1);
    }
    l.free[c] = b->next;
    return b;
  }
  const std::size_t size = (c + 1) * kGrain;
  if (static_cast<std::size_t>(l.slabEnd - l.slabNext) < size) {
    // What is left of the old slab is smaller than one block of this class; it stays unused.
    l.slabNext = static_cast<U8*>(::operator new(kSlabBytes));
    l.slabEnd = l.slabNext + kSlabBytes;
  }
  void* block = l.slabNext;
  l.slabNext += size;
  return block;
}

void SchanCmdPool::deallocate(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (!kPooled || bytes == 0 || bytes > kMaxPooledBytes) return ::operator delete(block);
  FreeBlock* b = static_cast<FreeBlock*>(block);
  const std::size_t c = classOf(bytes);
  b->next = lists.free[c];
  lists.free[c] = b;
}

}  // namespace SchanAccel
