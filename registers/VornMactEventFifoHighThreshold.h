// Register: the event FIFO's high threshold, chip types 5 to 10 with any variant. Its read-only
// field largeEmEventFifoHighThreshold holds the fixed value 0x7f: a view over a new image writes
// it, a view over an existing image asserts it.
#pragma once

#include "registers/VornMactLayout.h"

// (id, name, Name, value type, chip types 5, 7, 8, 9 and 10)
#define VORN_MACT_EVENT_FIFO_HIGH_THRESHOLD_FIELDS(FIELD, FIXED)                           \
  FIXED(53, largeEmEventFifoHighThreshold, LargeEmEventFifoHighThreshold, U8, at(0, 7)) \
  FIELD(113, mactEventFifoHighThreshold, MactEventFifoHighThreshold, U8, at(0, 7))

namespace Hardware::VornMactLayout {

struct EventFifoHighThresholdTable {
  static constexpr const char* kClassName = "Hardware::VornMactEventFifoHighThreshold";
  static constexpr std::size_t kColumns = 1;
  static constexpr std::array<S8, kMaxChipType + 1> kColumnOfChip{-1, -1, -1, -1, -1, 0, -1, 0, 0, 0, 0};
  static constexpr std::array<bool, kColumns> kAnyVariant{true};
  static constexpr std::array<U16, kColumns> kWidth{1};
  static constexpr U32 kMaskWords = 1;
  static constexpr bool kIsTable = false;
  static constexpr U32 kEntries = 0;
  static constexpr std::array<U32, kMaxChipType + 1> kAddress{0, 0, 0, 0, 0, 0x24c, 0, 0x24c, 0x23c, 0x23c, 0x24c};
  static constexpr std::array kFields{
      VORN_MACT_EVENT_FIFO_HIGH_THRESHOLD_FIELDS(VORN_MACT_FIELD_ROW, VORN_MACT_FIXED_FIELD_ROW)};
};

}  // namespace Hardware::VornMactLayout

namespace Hardware {

class VornMactEventFifoHighThreshold : public VornMactLayout::Layout<VornMactLayout::EventFifoHighThresholdTable> {
 public:
  static constexpr U8 kHighThreshold = 0x7f;

  // With bufferInitialized false writes the fixed value, with true asserts that the buffer
  // holds it; on a chip type without the register it does neither.
  VornMactEventFifoHighThreshold(ChipType chipType, U8* buf, U16 len, bool bufferInitialized, U8 variant);

  // Whether an image holds the fixed value: a chip type with the register, a length of at least
  // one byte and 0x7f in bits 0 to 6. The variant is not looked at.
  static bool isVornMactEventFifoHighThreshold(ChipType chipType, const U8* buf, U16 len, U8 variant);

  VORN_MACT_EVENT_FIFO_HIGH_THRESHOLD_FIELDS(VORN_MACT_FIELD_ACCESSORS, VORN_MACT_FIXED_FIELD_ACCESSORS)
};

}  // namespace Hardware
