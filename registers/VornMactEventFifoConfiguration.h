// Register: configuration of the learn-event FIFO, which among other things turns the delivery
// of events to the offload processor (OLP) on or off. One word; chip types 3 and 4 with any
// variant, 5 to 10 with variant 0 only. The full threshold exists on chip types 3 and 4 only,
// the exceed-limit stamp everywhere but on chip type 3: callers ask the validity operations.
#pragma once

#include "registers/VornMactLayout.h"

// (id, name, Name, value type, chip type 3, chip type 4, chip types 5, 7, 8, 9 and 10)
#define VORN_MACT_EVENT_FIFO_CONFIGURATION_FIELDS(FIELD, FIXED)                                                 \
  FIELD(50, largeEmEventFifoAccessFidDb, LargeEmEventFifoAccessFidDb, U8, kAbsent, kAbsent, at(0, 1))            \
  FIELD(51, largeEmEventFifoEnableOlp, LargeEmEventFifoEnableOlp, U8, kAbsent, kAbsent, at(3, 1))                \
  FIELD(52, largeEmEventFifoEventForwardingProfileBmact, LargeEmEventFifoEventForwardingProfileBmact, U8, kAbsent, \
        kAbsent, at(1, 2))                                                                                        \
  FIELD(54, largeEmLearnEventExceedLimitStamp, LargeEmLearnEventExceedLimitStamp, U8, kAbsent, kAbsent, at(4, 8)) \
  FIELD(109, mactEventFifoAccessFidDb, MactEventFifoAccessFidDb, U8, at(7, 1), at(7, 1), at(0, 1))               \
  FIELD(110, mactEventFifoEnableOlp, MactEventFifoEnableOlp, U8, at(10, 1), at(10, 1), at(3, 1))                 \
  FIELD(111, mactEventFifoEventForwardingProfileBmact, MactEventFifoEventForwardingProfileBmact, U8, at(8, 2),    \
        at(8, 2), at(1, 2))                                                                                       \
  FIELD(112, mactEventFifoFullThreshold, MactEventFifoFullThreshold, U8, at(0, 7), at(0, 7), kAbsent)            \
  FIELD(114, mactLearnEventExceedLimitStamp, MactLearnEventExceedLimitStamp, U8, kAbsent, at(11, 8), at(4, 8))

namespace Hardware::VornMactLayout {

struct EventFifoConfigurationTable {
  static constexpr const char* kClassName = "Hardware::VornMactEventFifoConfiguration";
  static constexpr std::size_t kColumns = 3;
  static constexpr std::array<S8, kMaxChipType + 1> kColumnOfChip{-1, -1, -1, 0, 1, 2, -1, 2, 2, 2, 2};
  static constexpr std::array<bool, kColumns> kAnyVariant{true, true, false};
  static constexpr std::array<U16, kColumns> kWidth{1, 1, 1};
  static constexpr U32 kMaskWords = 1;
  static constexpr bool kIsTable = false;
  static constexpr U32 kEntries = 0;
  static constexpr std::array<U32, kMaxChipType + 1> kAddress{0, 0, 0, 0x23c, 0x23c, 0x24b, 0, 0x24b, 0x23b, 0x23b, 0x24b};
  static constexpr std::array kFields{
      VORN_MACT_EVENT_FIFO_CONFIGURATION_FIELDS(VORN_MACT_FIELD_ROW, VORN_MACT_FIXED_FIELD_ROW)};
};

}  // namespace Hardware::VornMactLayout

namespace Hardware {

class VornMactEventFifoConfiguration : public VornMactLayout::Layout<VornMactLayout::EventFifoConfigurationTable> {
 public:
  VornMactEventFifoConfiguration(ChipType chipType, U8* buf, U16 len, bool bufferInitialized, U8 variant)
      : Layout(chipType, buf, len, bufferInitialized, variant) {}

  VORN_MACT_EVENT_FIFO_CONFIGURATION_FIELDS(VORN_MACT_FIELD_ACCESSORS, VORN_MACT_FIXED_FIELD_ACCESSORS)
};

}  // namespace Hardware
