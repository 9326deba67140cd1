// The description of one DMA copy of the MAC table: where the coprocessor writes it, where the
// agent reads it, and its geometry. `simulation` marks a geometry overridden through the
// environment; whole-table traversals then cover a thirty-second of the chunks.
#pragma once

#include <compare>
#include <ostream>

#include "platform/qor/Types.h"
#include "platform/qor/ValueText.h"

namespace Hardware::VornMact {

struct VornMactInfo {
  U32 paMacTable = 0;
  U64 vaMacTable = 0;
  bool simulation = false;
  U32 hwTableChunkSize = 2048;
  U32 dmaMemChunks = 0;

  friend constexpr bool operator==(const VornMactInfo&, const VornMactInfo&) = default;
  friend constexpr auto operator<=>(const VornMactInfo&, const VornMactInfo&) = default;
  friend std::ostream& operator<<(std::ostream& os, const VornMactInfo& i) {
    return os << "Value('Hardware::VornMact::VornMactInfo', ** {'paMacTable': " << i.paMacTable
              << ", 'vaMacTable': " << i.vaMacTable << ", 'simulation': " << Qor::toText(i.simulation)
              << ", 'hwTableChunkSize': " << i.hwTableChunkSize << ", 'dmaMemChunks': " << i.dmaMemChunks << "})";
  }
};

}  // namespace Hardware::VornMact
