// Register: access of management requests to the flush database, chip types 5 to 10 with any
// variant. The system writes only mactMngmntReqAccessFluDb; the hit and drop-all bits go to the
// chip as 0 because the command clears its message first.
#pragma once

#include "registers/VornMactLayout.h"

// (id, name, Name, value type, chip types 5, 7, 8, 9 and 10)
#define VORN_MACT_MNGMNT_REQ_FLU_DB_CONFIGURATION_FIELDS(FIELD, FIXED)                                      \
  FIELD(55, largeEmMngmntReqAccessFluDb, LargeEmMngmntReqAccessFluDb, U8, at(0, 1))                         \
  FIELD(56, largeEmMngmntReqFluDbDropAllHit, LargeEmMngmntReqFluDbDropAllHit, U8, at(10, 1))                \
  FIELD(57, largeEmMngmntReqFluDbHitMessageEn, LargeEmMngmntReqFluDbHitMessageEn, U8, at(1, 1))             \
  FIELD(58, largeEmMngmntReqFluDbHitMessageStamp, LargeEmMngmntReqFluDbHitMessageStamp, U8, at(2, 8))       \
  FIELD(115, mactMngmntReqAccessFluDb, MactMngmntReqAccessFluDb, U8, at(0, 1))

namespace Hardware::VornMactLayout {

struct MngmntReqFluDbConfigurationTable {
  static constexpr const char* kClassName = "Hardware::VornMactMngmntReqFluDbConfiguration";
  static constexpr std::size_t kColumns = 1;
  static constexpr std::array<S8, kMaxChipType + 1> kColumnOfChip{-1, -1, -1, -1, -1, 0, -1, 0, 0, 0, 0};
  static constexpr std::array<bool, kColumns> kAnyVariant{true};
  static constexpr std::array<U16, kColumns> kWidth{1};
  static constexpr U32 kMaskWords = 1;
  static constexpr bool kIsTable = false;
  static constexpr U32 kEntries = 0;
  static constexpr std::array<U32, kMaxChipType + 1> kAddress{0, 0, 0, 0, 0, 0x289, 0, 0x289, 0x289, 0x289, 0x289};
  static constexpr std::array kFields{
      VORN_MACT_MNGMNT_REQ_FLU_DB_CONFIGURATION_FIELDS(VORN_MACT_FIELD_ROW, VORN_MACT_FIXED_FIELD_ROW)};
};

}  // namespace Hardware::VornMactLayout

namespace Hardware {

class VornMactMngmntReqFluDbConfiguration
    : public VornMactLayout::Layout<VornMactLayout::MngmntReqFluDbConfigurationTable> {
 public:
  VornMactMngmntReqFluDbConfiguration(ChipType chipType, U8* buf, U16 len, bool bufferInitialized, U8 variant)
      : Layout(chipType, buf, len, bufferInitialized, variant) {}

  VORN_MACT_MNGMNT_REQ_FLU_DB_CONFIGURATION_FIELDS(VORN_MACT_FIELD_ACCESSORS, VORN_MACT_FIXED_FIELD_ACCESSORS)
};

}  // namespace Hardware
