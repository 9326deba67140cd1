// The DMA memory service as the agent calls it, over the allocator in use (DmaAllocator.h).
#pragma once

#include <string_view>

#include "platform/qor/Types.h"

// The bus address of a block of size bytes registered under name, for owner; 0 is failure.
// Asking again for a name that exists gives the same block when it is large enough.
U32 dmamem_alloc_func(std::string_view name, U64 size, std::string_view owner);
// The address at which the process sees the block of that name; null for an unknown name.
// The remaining arguments (the agent passes 1, 0, 0) select mapping options that host memory
// does not have; they are accepted and ignored.
void* dmamem_map(std::string_view name, int mode, int offset, int flags);
