// Register: the LEM index at which the MAC table block's aging machine stands. One word; chip
// types 3 and 4 with any variant, 5 to 10 with variant 0 only.
#pragma once

#include "registers/VornMactLayout.h"

// (id, name, Name, value type, chip types 3 and 4, chip types 5, 7 and 10, chip types 8 and 9)
#define VORN_MACT_AGE_MACHINE_CURRENT_INDEX_FIELDS(FIELD, FIXED)                                              \
  FIELD(49, largeEmAgeMachineCurrentIndex, LargeEmAgeMachineCurrentIndex, U32, kAbsent, at(0, 21), at(0, 19)) \
  FIELD(108, mactAgeMachineCurrentIndex, MactAgeMachineCurrentIndex, U32, at(0, 19), at(0, 21), at(0, 19))

namespace Hardware::VornMactLayout {

struct AgeMachineCurrentIndexTable {
  static constexpr const char* kClassName = "Hardware::VornMactAgeMachineCurrentIndex";
  static constexpr std::size_t kColumns = 3;
  static constexpr std::array<S8, kMaxChipType + 1> kColumnOfChip{-1, -1, -1, 0, 0, 1, -1, 1, 2, 2, 1};
  static constexpr std::array<bool, kColumns> kAnyVariant{true, false, false};
  static constexpr std::array<U16, kColumns> kWidth{1, 1, 1};
  static constexpr U32 kMaskWords = 1;
  static constexpr bool kIsTable = false;
  static constexpr U32 kEntries = 0;
  static constexpr std::array<U32, kMaxChipType + 1> kAddress{0, 0, 0, 0x228, 0x228, 0x232, 0, 0x232, 0x227, 0x227, 0x232};
  static constexpr std::array kFields{
      VORN_MACT_AGE_MACHINE_CURRENT_INDEX_FIELDS(VORN_MACT_FIELD_ROW, VORN_MACT_FIXED_FIELD_ROW)};
};

}  // namespace Hardware::VornMactLayout

namespace Hardware {

class VornMactAgeMachineCurrentIndex : public VornMactLayout::Layout<VornMactLayout::AgeMachineCurrentIndexTable> {
 public:
  VornMactAgeMachineCurrentIndex(ChipType chipType, U8* buf, U16 len, bool bufferInitialized, U8 variant)
      : Layout(chipType, buf, len, bufferInitialized, variant) {}

  VORN_MACT_AGE_MACHINE_CURRENT_INDEX_FIELDS(VORN_MACT_FIELD_ACCESSORS, VORN_MACT_FIXED_FIELD_ACCESSORS)
};

}  // namespace Hardware
