// The Vorn chip family in one table: every route from a chip to its type (revision major,
// FAP mask type, chip type, FAP type) reads these rows, so they always agree.
#pragma once

#include <array>
#include <optional>

#include "platform/qor/Types.h"

namespace Hardware {

// The chip model code that selects command encodings and register layouts.
using ChipType = U32;

namespace Vorn {

using FapRevMajor = U32;
using FapType = U32;
using FapMaskType = U32;

inline constexpr FapRevMajor majorUnknown_ = 0;
inline constexpr FapType fapTypeUnknown_ = 0;
inline constexpr FapType fapTypeGen1_ = 1;
inline constexpr FapType fapTypeGen3_ = 3;
inline constexpr FapType fapTypeGen4_ = 4;

struct ChipRow {
  FapRevMajor major;
  ChipType chipType;
  FapMaskType maskType;
  FapType fapType;
};

// Revision majors 1 to 5 are the chips whose FEC indexes follow their revision; 6 and 7 are
// the later chip types 9 and 10.
inline constexpr std::array<ChipRow, 7> kChipRows{{
    {1, 3, 2, fapTypeGen3_},
    {2, 4, 3, fapTypeGen3_},
    {3, 5, 4, fapTypeGen4_},
    {4, 7, 5, fapTypeGen4_},
    {5, 8, 6, fapTypeGen4_},
    {6, 9, 7, fapTypeGen4_},
    {7, 10, 8, fapTypeGen4_},
}};

template <class Pred>
constexpr std::optional<ChipRow> findChipRow(Pred pred) {
  for (const ChipRow& r : kChipRows) {
    if (pred(r)) return r;
  }
  return std::nullopt;
}

// A chip revision; chipType() is 0 for an unknown major.
class FapRevision {
 public:
  constexpr FapRevision(FapRevMajor major, U32 minor) : major_(major), minor_(minor) {}
  constexpr FapRevMajor major() const { return major_; }
  constexpr U32 minor() const { return minor_; }
  constexpr ChipType chipType() const {
    auto r = findChipRow([this](const ChipRow& row) { return row.major == major_; });
    return r ? r->chipType : 0;
  }

 private:
  FapRevMajor major_;
  U32 minor_;
};

// The chip type of a FAP mask type; 0 for an unknown mask type.
constexpr ChipType getChipTypeFromFapMaskType(FapMaskType maskType) {
  auto r = findChipRow([maskType](const ChipRow& row) { return row.maskType == maskType; });
  return r ? r->chipType : 0;
}

constexpr FapMaskType fapMaskTypeOfMajor(FapRevMajor major) {
  auto r = findChipRow([major](const ChipRow& row) { return row.major == major; });
  return r ? r->maskType : 0;
}

// The revision major of the oldest chip of a FAP type (majorUnknown_ when none).
constexpr FapRevMajor maybeGetFapRevMajorFromFapType(FapType fapType) {
  auto r = findChipRow([fapType](const ChipRow& row) { return row.fapType == fapType; });
  return r ? r->major : majorUnknown_;
}

}  // namespace Vorn
}  // namespace Hardware
