/*
 * Picks the receive FEC index by the oldest chip in the system, through a table keyed by major
 * revision or, with fecIndexByRevMajor off, by the chip type itself. The drop index is computed
 * from the result, so the two change together.
 */
#include "macaddr/VornFecIndex.h"

#include <array>

#include "platform/qor/FatalAssertion.h"

namespace Hardware::VornMact {

namespace {

struct FecIndexRow {
  Hardware::Vorn::FapRevMajor major;
  U32 receiveIndex;
};

constexpr std::array<FecIndexRow, 5> kFecIndexByRevMajor{{
    {1, 0x6FFC},
    {2, 0x6FFC},
    {3, 0x1EFFC},
    {4, 0x1EFFC},
    {5, 0xEFFC},
}};

constexpr U32 kReceiveIndexGen3 = 0x6FFC;
constexpr U32 kReceiveIndexGen4 = 0x1EFFC;

}  // namespace

U32 receiveL2FecIndexForRevMajor(Hardware::Vorn::FapRevMajor fapRevMajor) {
  Qor::assertThat(fapRevMajor != Hardware::Vorn::majorUnknown_, "fapRevMajor != Hardware::Vorn::majorUnknown_");
  for (const FecIndexRow& row : kFecIndexByRevMajor) {
    if (row.major == fapRevMajor) return row.receiveIndex;
  }
  // Reached by a known revision that has no row, so a new revision needs one in the table.
  Qor::fatal("false");
}

U32 vornFecReceiveL2FecIndex(const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus) {
  const Hardware::Vorn::FapType oldest = vornStatus->oldestFapInSystem();
  if (vornStatus->fecIndexByRevMajor()) {
    return receiveL2FecIndexForRevMajor(Hardware::Vorn::maybeGetFapRevMajorFromFapType(oldest));
  }
  if (oldest == Hardware::Vorn::fapTypeGen4_) return kReceiveIndexGen4;
  Qor::assertThat(oldest == Hardware::Vorn::fapTypeGen3_,
                  "vornStatus->oldestFapInSystem() == Hardware::Vorn::fapTypeGen3_");
  return kReceiveIndexGen3;
}

U32 vornFecDropFecIndex(const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus) {
  // The drop FEC directly follows the receive FEC: 0x6FFC gives 0x6FFD.
  return vornFecReceiveL2FecIndex(vornStatus) + 1;
}

}  // namespace Hardware::VornMact
