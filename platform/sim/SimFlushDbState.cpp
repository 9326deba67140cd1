/*
 * Tracks two register fields by decoding register writes and stamps their current values on each
 * flush traversal. The constructor resolves both register addresses once for the chip type, and
 * registerWriteIs compares each write against them. Calls must come in execution order, because a
 * traversal records the flags as they stand at that moment.
 */
#include "platform/sim/SimFlushDbState.h"

#include <array>

#include "registers/VornMactEventFifoConfiguration.h"
#include "registers/VornMactMngmntReqFluDbConfiguration.h"

namespace Sim {
namespace {

template <class Register>
std::optional<U32> addressOf(Hardware::ChipType chipType) {
  U32 address = 0;
  U8 aux = 0;
  U8 block = 0;
  // A chip type without the register yields no address, so no write can match it and its flag
  // keeps its initial value.
  if (!Register::getSchanAddress(chipType, 0, address, aux, block, 0, 0, 0)) return std::nullopt;
  return address;
}

// Lowest byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
std::array<U8, 4> imageOf(U32 value) {
  return {static_cast<U8>(value), static_cast<U8>(value >> 8), static_cast<U8>(value >> 16),
          static_cast<U8>(value >> 24)};
}

}  // namespace

SimFlushDbState::SimFlushDbState(Hardware::ChipType chipType)
    : chipType_(chipType),
      eventFifoAddress_(addressOf<Hardware::VornMactEventFifoConfiguration>(chipType)),
      fluDbAddress_(addressOf<Hardware::VornMactMngmntReqFluDbConfiguration>(chipType)) {}

void SimFlushDbState::registerWriteIs(U32 address, U32 value) {
  std::array<U8, 4> image = imageOf(value);
  if (eventFifoAddress_ && address == *eventFifoAddress_) {
    Hardware::VornMactEventFifoConfiguration reg(chipType_, image.data(), image.size(), true, 0);
    olpEnabled_ = reg.mactEventFifoEnableOlp() != 0;
  }
  if (fluDbAddress_ && address == *fluDbAddress_) {
    Hardware::VornMactMngmntReqFluDbConfiguration reg(chipType_, image.data(), image.size(), true, 0);
    fluDbAccess_ = reg.mactMngmntReqAccessFluDb() != 0;
  }
}

void SimFlushDbState::flushTraversalIs(U32 idxCurrent, U32 idxEnd) {
  flushTraversals_.push_back(FlushTraversal{olpEnabled_, fluDbAccess_, idxCurrent, idxEnd});
}

}  // namespace Sim
