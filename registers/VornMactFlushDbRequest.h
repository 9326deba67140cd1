// One entry of the flush database: the rule that a traversal of the MAC table applies to every
// entry it selects. The compare part (key, payload and accessed bit, each as data and mask; a
// mask bit of 1 is a don't-care) selects; the action part drops, rewrites payload bits where
// the transplant mask is 1, or clears the accessed bit. The database is a table of 8 entries of
// 7 words (chip types 3 and 4, any variant) or 8 words (chip types 5 to 10, variant 0 only).
//
// Sub-fields overlap their payload fields: on the compare side MarkBit and SwProgrammedBit are
// one payload bit (23); the transplant MarkBit is payload bit 22.
#pragma once

#include "registers/VornMactLayout.h"

// (id, name, Name, value type, chip types 3 and 4, chip types 5, 7, 8, 9 and 10)
#define VORN_MACT_FLUSH_DB_REQUEST_FIELDS(FIELD, FIXED)                                                               \
  FIELD(0, actionDrop, ActionDrop, U8, at(130, 1), at(134, 1))                                                         \
  FIELD(1, actionTransplantAccessedClear, ActionTransplantAccessedClear, U8, at(217, 1), at(225, 1))                   \
  FIELD(2, actionTransplantPayloadData, ActionTransplantPayloadData, U64, at(131, 43), at(135, 45))                    \
  FIELD(3, actionTransplantPayloadDataMarkBit, ActionTransplantPayloadDataMarkBit, U8, at(153, 1), at(157, 1))         \
  FIELD(4, actionTransplantPayloadDataPollBit, ActionTransplantPayloadDataPollBit, U8, at(150, 1), at(154, 1))         \
  FIELD(5, actionTransplantPayloadMask, ActionTransplantPayloadMask, U64, at(174, 43), at(180, 45))                    \
  FIELD(6, actionTransplantPayloadMaskMarkBit, ActionTransplantPayloadMaskMarkBit, U8, at(196, 1), at(202, 1))         \
  FIELD(7, actionTransplantPayloadMaskPollBit, ActionTransplantPayloadMaskPollBit, U8, at(193, 1), at(199, 1))         \
  FIELD(8, compareAccessedData, CompareAccessedData, U8, at(128, 1), at(132, 1))                                       \
  FIELD(9, compareAccessedMask, CompareAccessedMask, U8, at(129, 1), at(133, 1))                                       \
  FIELD(10, compareKey20Data, CompareKey20Data, U32, at(2, 20), at(2, 20))                                             \
  FIELD(11, compareKey20Mask, CompareKey20Mask, U32, at(22, 20), at(22, 20))                                           \
  FIELD(12, compareKey20VlanId, CompareKey20VlanId, U16, at(2, 16), at(2, 16))                                         \
  FIELD(15, compareKeyDataLocation, CompareKeyDataLocation, U8, at(1, 1), at(1, 1))                                    \
  FIELD(16, comparePayloadData, ComparePayloadData, U64, at(42, 43), at(42, 45))                                       \
  FIELD(17, comparePayloadDataDestId, ComparePayloadDataDestId, U16, at(42, 14), at(42, 14))                           \
  FIELD(18, comparePayloadDataDynamicBit, ComparePayloadDataDynamicBit, U8, at(84, 1), at(86, 1))                      \
  FIELD(19, comparePayloadDataFecBit, ComparePayloadDataFecBit, U8, at(59, 1), at(59, 1))                              \
  FIELD(20, comparePayloadDataHwLagBits, ComparePayloadDataHwLagBits, U8, at(56, 2), at(56, 2))                        \
  FIELD(21, comparePayloadDataMarkBit, ComparePayloadDataMarkBit, U8, at(65, 1), at(65, 1))                            \
  FIELD(22, comparePayloadDataMcastBit, ComparePayloadDataMcastBit, U8, at(82, 1), at(84, 1))                          \
  FIELD(23, comparePayloadDataPollBit, ComparePayloadDataPollBit, U8, at(61, 1), at(61, 1))                            \
  FIELD(24, comparePayloadDataSweepBit, ComparePayloadDataSweepBit, U8, at(64, 1), at(64, 1))                          \
  FIELD(25, comparePayloadDataSwProgrammedBit, ComparePayloadDataSwProgrammedBit, U8, at(65, 1), at(65, 1))            \
  FIELD(26, comparePayloadDataSysportBit, ComparePayloadDataSysportBit, U8, at(60, 1), at(58, 1))                      \
  FIELD(27, comparePayloadMask, ComparePayloadMask, U64, at(85, 43), at(87, 45))                                       \
  FIELD(28, comparePayloadMaskDestId, ComparePayloadMaskDestId, U32, at(85, 19), at(87, 19))                           \
  FIELD(29, comparePayloadMaskDynamicBit, ComparePayloadMaskDynamicBit, U8, at(127, 1), at(131, 1))                    \
  FIELD(30, comparePayloadMaskFecBit, ComparePayloadMaskFecBit, U8, at(102, 1), at(104, 1))                            \
  FIELD(31, comparePayloadMaskHwLagBits, ComparePayloadMaskHwLagBits, U8, at(99, 2), at(101, 2))                       \
  FIELD(32, comparePayloadMaskMarkBit, ComparePayloadMaskMarkBit, U8, at(108, 1), at(110, 1))                          \
  FIELD(33, comparePayloadMaskMcastBit, ComparePayloadMaskMcastBit, U8, at(125, 1), at(129, 1))                        \
  FIELD(34, comparePayloadMaskPollBit, ComparePayloadMaskPollBit, U8, at(104, 1), at(106, 1))                          \
  FIELD(35, comparePayloadMaskSweepBit, ComparePayloadMaskSweepBit, U8, at(107, 1), at(109, 1))                        \
  FIELD(36, comparePayloadMaskSwProgrammedBit, ComparePayloadMaskSwProgrammedBit, U8, at(108, 1), at(110, 1))          \
  FIELD(37, comparePayloadMaskSysportBit, ComparePayloadMaskSysportBit, U8, at(103, 1), at(103, 1))                    \
  FIELD(38, compareValid, CompareValid, U8, at(0, 1), at(0, 1))                                                        \
  FIELD(40, flushDbReqWord0, FlushDbReqWord0, U32, at(0, 32), at(0, 32))                                               \
  FIELD(41, flushDbReqWord1, FlushDbReqWord1, U32, at(32, 32), at(32, 32))                                             \
  FIELD(42, flushDbReqWord2, FlushDbReqWord2, U32, at(64, 32), at(64, 32))                                             \
  FIELD(43, flushDbReqWord3, FlushDbReqWord3, U32, at(96, 32), at(96, 32))                                             \
  FIELD(44, flushDbReqWord4, FlushDbReqWord4, U32, at(128, 32), at(128, 32))                                           \
  FIELD(45, flushDbReqWord5, FlushDbReqWord5, U32, at(160, 32), at(160, 32))                                           \
  FIELD(46, flushDbReqWord6, FlushDbReqWord6, U32, at(192, 32), at(192, 32))

namespace Hardware::VornMactLayout {

struct FlushDbRequestTable {
  static constexpr const char* kClassName = "Hardware::VornMactFlushDbRequest";
  static constexpr std::size_t kColumns = 2;
  static constexpr std::array<S8, kMaxChipType + 1> kColumnOfChip{-1, -1, -1, 0, 0, 1, -1, 1, 1, 1, 1};
  static constexpr std::array<bool, kColumns> kAnyVariant{true, false};
  static constexpr std::array<U16, kColumns> kWidth{7, 8};
  static constexpr U32 kMaskWords = 8;
  static constexpr bool kIsTable = true;
  static constexpr U32 kEntries = 8;
  // Base address of the table; an entry's address adds its index.
  static constexpr std::array<U32, kMaxChipType + 1> kAddress{
      0, 0, 0, 0x3c0000, 0x3c0000, 0xea10000, 0, 0xea10000, 0xeb10000, 0xeb10000, 0xea10000};
  static constexpr std::array kFields{VORN_MACT_FLUSH_DB_REQUEST_FIELDS(VORN_MACT_FIELD_ROW, VORN_MACT_FIXED_FIELD_ROW)};
};

}  // namespace Hardware::VornMactLayout

namespace Hardware {

class VornMactFlushDbRequest : public VornMactLayout::Layout<VornMactLayout::FlushDbRequestTable> {
 public:
  // Checks neither chip type, variant nor length: an unsupported combination or a short buffer
  // shows when an operation is used.
  VornMactFlushDbRequest(ChipType chipType, U8* buf, U16 len, bool bufferInitialized, U8 variant)
      : Layout(chipType, buf, len, bufferInitialized, variant) {}

  VORN_MACT_FLUSH_DB_REQUEST_FIELDS(VORN_MACT_FIELD_ACCESSORS, VORN_MACT_FIXED_FIELD_ACCESSORS)
};

}  // namespace Hardware
