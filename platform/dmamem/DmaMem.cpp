/*
 * Forwards to the allocator current on the calling thread, so a name allocated under one allocator
 * is unknown under another.
 */
#include "platform/dmamem/DmaMem.h"

#include "platform/dmamem/DmaAllocator.h"

U32 dmamem_alloc_func(std::string_view name, U64 size, std::string_view owner) {
  return DmaMem::dmaAllocator()->alloc(name, size, owner);
}

void* dmamem_map(std::string_view name, int mode, int offset, int flags) {
  (void)mode;
  (void)offset;
  (void)flags;
  return DmaMem::dmaAllocator()->map(name);
}
