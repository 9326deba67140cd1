// The CPU request record: insert or delete of one entry of the MAC table (LEM), five words.
// It is also the format of a table entry that a poll copies into DMA memory, so the same
// layout writes records and decodes polled entries.
//
// lemReq fields exist on every supported chip type, mactReq fields on chip types 3 and 4 only,
// largeEmReq fields on chip types 5 to 10 only; the last two groups name the bits of the first
// once more. Chip types 3 and 4 accept any variant, chip types 5 to 10 variant 0 only.
//
// Writing a record: lemReqPayload rewrites every payload bit, and the payload's flag bits
// (drop, FEC, LAG and system-port bits, and on chip types 5 to 10 the dynamic bit) lie inside
// it, so the payload value is written before its flags.
#pragma once

#include "registers/VornMactLayout.h"

// (id, name, Name, value type, chip types 3 and 4, chip types 5, 7, 8, 9 and 10)
#define VORN_MACT_CPU_REQUEST_REQUEST_FIELDS(FIELD, FIXED)                                              \
  FIELD(59, largeEmReqAgePayload, LargeEmReqAgePayload, U8, kAbsent, at(138, 3))                          \
  FIELD(60, largeEmReqAgePayloadAgeStatus, LargeEmReqAgePayloadAgeStatus, U8, kAbsent, at(138, 3))        \
  FIELD(61, largeEmReqAgePayloadRefreshedByDsp, LargeEmReqAgePayloadRefreshedByDsp, U8, kAbsent, at(141, 1)) \
  FIELD(62, largeEmReqCommand, LargeEmReqCommand, U8, kAbsent, at(82, 3))                                 \
  FIELD(63, largeEmReqMff, LargeEmReqMff, Raw128, kAbsent, at(1, 80))                                     \
  FIELD(64, largeEmReqMffIsKey, LargeEmReqMffIsKey, U8, kAbsent, at(0, 1))                                \
  FIELD(65, largeEmReqMffKey, LargeEmReqMffKey, Raw128, kAbsent, at(1, 80))                               \
  FIELD(66, largeEmReqMffMac, LargeEmReqMffMac, U64, kAbsent, at(1, 48))                                  \
  FIELD(67, largeEmReqMffReserved, LargeEmReqMffReserved, U16, kAbsent, at(65, 16))                       \
  FIELD(68, largeEmReqMffVsi, LargeEmReqMffVsi, U16, kAbsent, at(49, 16))                                 \
  FIELD(69, largeEmReqPartOfLag, LargeEmReqPartOfLag, U8, kAbsent, at(81, 1))                             \
  FIELD(70, largeEmReqPayload, LargeEmReqPayload, U64, kAbsent, at(93, 45))                               \
  FIELD(71, largeEmReqPayloadIsDynamic, LargeEmReqPayloadIsDynamic, U8, kAbsent, at(137, 1))              \
  FIELD(72, largeEmReqQualifier, LargeEmReqQualifier, U8, kAbsent, at(146, 1))                            \
  FIELD(73, largeEmReqReason, LargeEmReqReason, U8, kAbsent, at(143, 1))                                  \
  FIELD(74, largeEmReqReserved, LargeEmReqReserved, U8, kAbsent, at(145, 1))                              \
  FIELD(75, largeEmReqSelf, LargeEmReqSelf, U8, kAbsent, at(144, 1))                                      \
  FIELD(76, largeEmReqStamp, LargeEmReqStamp, U8, kAbsent, at(85, 8))                                     \
  FIELD(77, largeEmReqSuccess, LargeEmReqSuccess, U8, kAbsent, at(142, 1))                                \
  FIELD(78, lemReqAgePayloadAgeStatus, LemReqAgePayloadAgeStatus, U8, at(130, 3), at(138, 3))             \
  FIELD(79, lemReqCommand, LemReqCommand, U8, at(76, 3), at(82, 3))                                       \
  FIELD(80, lemReqMffIsKey, LemReqMffIsKey, U8, at(0, 1), at(0, 1))                                       \
  FIELD(81, lemReqMffMacAddress, LemReqMffMacAddress, U64, at(1, 48), at(1, 48))                          \
  FIELD(82, lemReqMffMacAddrWord0, LemReqMffMacAddrWord0, U16, at(33, 16), at(33, 16))                    \
  FIELD(83, lemReqMffMacAddrWord1, LemReqMffMacAddrWord1, U16, at(17, 16), at(17, 16))                    \
  FIELD(84, lemReqMffMacAddrWord2, LemReqMffMacAddrWord2, U16, at(1, 16), at(1, 16))                      \
  FIELD(86, lemReqMffVsi, LemReqMffVsi, U16, at(49, 16), at(49, 16))                                      \
  FIELD(87, lemReqPartOfLag, LemReqPartOfLag, U8, at(75, 1), at(81, 1))                                   \
  FIELD(88, lemReqPayload, LemReqPayload, U64, at(87, 42), at(93, 45))                                    \
  FIELD(89, lemReqPayloadFecBit, LemReqPayloadFecBit, U8, at(104, 1), at(110, 1))                         \
  FIELD(90, lemReqPayloadHwLagBits, LemReqPayloadHwLagBits, U8, at(101, 2), at(107, 2))                   \
  FIELD(91, lemReqPayloadIsDynamic, LemReqPayloadIsDynamic, U8, at(129, 1), at(137, 1))                   \
  FIELD(92, lemReqPayloadPolledBit, LemReqPayloadPolledBit, U8, at(106, 1), at(112, 1))                   \
  FIELD(93, lemReqPayloadSwProgrammedBit, LemReqPayloadSwProgrammedBit, U8, at(110, 1), at(116, 1))       \
  FIELD(94, lemReqPayloadSysportBit, LemReqPayloadSysportBit, U8, at(105, 1), at(109, 1))                 \
  FIELD(95, lemReqQualifier, LemReqQualifier, U8, at(137, 1), at(146, 1))                                 \
  FIELD(96, lemReqReason, LemReqReason, U8, at(134, 1), at(143, 1))                                       \
  FIELD(97, lemReqReserved, LemReqReserved, U8, at(136, 1), at(145, 1))                                   \
  FIELD(98, lemReqSaDropBit, LemReqSaDropBit, U8, at(128, 1), at(136, 1))                                 \
  FIELD(99, lemReqSelf, LemReqSelf, U8, at(135, 1), at(144, 1))                                           \
  FIELD(100, lemReqStamp, LemReqStamp, U8, at(79, 8), at(85, 8))                                          \
  FIELD(101, lemReqSuccess, LemReqSuccess, U8, at(133, 1), at(142, 1))                                    \
  FIELD(102, lemReqWord0, LemReqWord0, U32, at(0, 32), at(0, 32))                                         \
  FIELD(103, lemReqWord1, LemReqWord1, U32, at(32, 32), at(32, 32))                                       \
  FIELD(104, lemReqWord2, LemReqWord2, U32, at(64, 32), at(64, 32))                                       \
  FIELD(105, lemReqWord3, LemReqWord3, U32, at(96, 32), at(96, 32))                                       \
  FIELD(106, lemReqWord4, LemReqWord4, U32, at(128, 32), at(128, 32))                                     \
  FIELD(116, mactReqAgePayload, MactReqAgePayload, U8, at(130, 3), kAbsent)                               \
  FIELD(117, mactReqAgePayloadAgeStatus, MactReqAgePayloadAgeStatus, U8, at(130, 2), kAbsent)             \
  FIELD(118, mactReqAgePayloadRefreshedByDsp, MactReqAgePayloadRefreshedByDsp, U8, at(132, 1), kAbsent)   \
  FIELD(119, mactReqCommand, MactReqCommand, U8, at(76, 3), kAbsent)                                      \
  FIELD(120, mactReqMff, MactReqMff, Raw128, at(1, 74), kAbsent)                                          \
  FIELD(121, mactReqMffIsKey, MactReqMffIsKey, U8, at(0, 1), kAbsent)                                     \
  FIELD(122, mactReqMffKey, MactReqMffKey, Raw128, at(1, 74), kAbsent)                                    \
  FIELD(123, mactReqMffMac, MactReqMffMac, U64, at(1, 48), kAbsent)                                       \
  FIELD(124, mactReqMffReserved, MactReqMffReserved, U16, at(65, 10), kAbsent)                            \
  FIELD(125, mactReqMffVsi, MactReqMffVsi, U16, at(49, 16), kAbsent)                                      \
  FIELD(126, mactReqPartOfLag, MactReqPartOfLag, U8, at(75, 1), kAbsent)                                  \
  FIELD(127, mactReqPayload, MactReqPayload, U64, at(87, 43), kAbsent)                                    \
  FIELD(128, mactReqPayloadIsDynamic, MactReqPayloadIsDynamic, U8, at(129, 1), kAbsent)                   \
  FIELD(129, mactReqQualifier, MactReqQualifier, U8, at(137, 1), kAbsent)                                 \
  FIELD(130, mactReqReason, MactReqReason, U8, at(134, 1), kAbsent)                                       \
  FIELD(131, mactReqReserved, MactReqReserved, U8, at(136, 1), kAbsent)                                   \
  FIELD(132, mactReqSelf, MactReqSelf, U8, at(135, 1), kAbsent)                                           \
  FIELD(133, mactReqStamp, MactReqStamp, U8, at(79, 8), kAbsent)                                          \
  FIELD(134, mactReqSuccess, MactReqSuccess, U8, at(133, 1), kAbsent)                                     \
  FIELD(135, unusedChunk, UnusedChunk, U32, at(138, 22), at(147, 13))

namespace Hardware::VornMactLayout {

// Positions count bits from bit 0 of word 0, and many rows cover the same bits under different
// names. In the key part the MAC takes bits 1 to 48, the Vsi field bits 49 to 64 and the reserved
// bits follow, which adds up to the 74 bits of mactReqMff or the 80 bits of largeEmReqMff. A write
// through one name shows through the others, so a position changed in one row has to be changed in
// the rows that overlap it.
struct CpuRequestRequestTable {
  static constexpr const char* kClassName = "Hardware::VornMactCpuRequestRequest";
  // Column 0 serves chip types 3 and 4, column 1 chip types 5 and 7 to 10. They are the last two
  // arguments of each field row, in that order, so a third column needs one more position in every
  // row.
  static constexpr std::size_t kColumns = 2;
  // -1 marks the chip types without this record, 0 to 2 and 6. Chip type 7 gives column 1, so
  // lemReqCommand starts at bit 82; chip type 4 gives column 0 and bit 76. If kMaxChipType grows,
  // an entry has to be added here, because a missing one is filled with 0, which is a valid column
  // and not -1.
  static constexpr std::array<S8, kMaxChipType + 1> kColumnOfChip{-1, -1, -1, 0, 0, 1, -1, 1, 1, 1, 1};
  // Indexed by column, not by chip type, as is kWidth below.
  static constexpr std::array<bool, kColumns> kAnyVariant{true, false};
  // In 32-bit words. The unusedChunk row fills each column up to exactly this size: 138 + 22 and
  // 147 + 13 are both 160 bits, so a new field at the end has to take its bits from that row.
  static constexpr std::array<U16, kColumns> kWidth{5, 5};
  // FieldWords bounds the words it builds by this value. With 64-bit words and the record starting
  // at bit 32, three words are 192 bits and just fit 32 + 5 * 32; three such words starting at bit
  // 0 exceed 160 and do not compile.
  static constexpr U32 kMaskWords = 5;
  static constexpr bool kIsTable = false;
  static constexpr U32 kEntries = 0;
  // Indexed by chip type, since chip types that share a column can differ here: 5 and 8 both use
  // column 1 but have 0x225 and 0x21a. The 0 entries belong to chip types whose column is -1 and
  // are not addresses.
  static constexpr std::array<U32, kMaxChipType + 1> kAddress{0, 0, 0, 0x21b, 0x21b, 0x225, 0, 0x225, 0x21a, 0x21a, 0x225};
  // The ids have gaps (there is no 85), so a row is found by searching for its id, not by using
  // the id as an index. A field may cross words: lemReqPayload in column 0 starts at bit 87, which
  // is bit 23 of word 2, and takes 9 bits there, 32 in word 3 and 1 in word 4. It ends just below
  // the dynamic bit 129, whereas mactReqPayload is one bit wider and rewrites that bit.
  static constexpr std::array kFields{VORN_MACT_CPU_REQUEST_REQUEST_FIELDS(VORN_MACT_FIELD_ROW, VORN_MACT_FIXED_FIELD_ROW)};
};

}  // namespace Hardware::VornMactLayout

namespace Hardware {

// The chip type given at run time picks the column. Of the MAC's 16-bit parts,
// lemReqMffMacAddrWord0 is the highest and Word2 the lowest: 0x001122334455 splits into 0x0011,
// 0x2233 and 0x4455. On chip types 3 and 4 lemReqAgePayloadAgeStatus also takes in the
// refreshed-by-DSP bit 132, which mactReqAgePayloadAgeStatus leaves out: status 1 with that bit
// set is 5 through the first and 1 through the second.
class VornMactCpuRequestRequest : public VornMactLayout::Layout<VornMactLayout::CpuRequestRequestTable> {
 public:
  // Checks neither chip type, variant nor length: an unsupported combination or a short buffer
  // shows when an operation is used.
  VornMactCpuRequestRequest(ChipType chipType, U8* buf, U16 len, bool bufferInitialized, U8 variant)
      : Layout(chipType, buf, len, bufferInitialized, variant) {}

  // Expands the same list as kFields, so a row and its accessors stay in step. Accessors are made
  // even for a field that is kAbsent in one column, a case that FieldWords turns into a compile
  // error. lemReqWord0 to lemReqWord4 overlay whole words: on chip types 5 to 10, writing
  // lemReqWord2 replaces the command, the stamp and the lowest three payload bits at once.
  VORN_MACT_CPU_REQUEST_REQUEST_FIELDS(VORN_MACT_FIELD_ACCESSORS, VORN_MACT_FIXED_FIELD_ACCESSORS)
};

}  // namespace Hardware
