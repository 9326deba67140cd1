// Every route from a chip to its chip type reads the one chip table, so they agree; the
// command base answers a ring's chip-type question from the chip status.
#include <gtest/gtest.h>

#include "platform/vorn/VornSchanCmdlet.h"

namespace {

using Hardware::Vorn::ChipRow;
using Hardware::Vorn::Status;
using Hardware::Vorn::VornSchanCmdlet;

class TestCmdlet : public VornSchanCmdlet {
 public:
  using VornSchanCmdlet::VornSchanCmdlet;
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf*, Hardware::ChipType, U8) override {}
};

TEST(VornSchanCmdlet, ChipTypeOfEveryRevisionAgreesWithRevisionAndMaskType) {
  for (const ChipRow& row : Hardware::Vorn::kChipRows) {
    SCOPED_TRACE(row.major);
    auto status = Qor::makePtr<Status>();
    // The chip id's high byte is not part of the FapId.
    status->fapIdIs("Chip1", U16(0x300 | 5));
    status->fapRevMajorIs("Chip1", row.major);
    TestCmdlet cmd(SchanAccel::Fapmask::allFaps(), status);

    const auto maskType = Hardware::Vorn::getFapMaskType(*status, "Chip1");
    EXPECT_EQ(Hardware::Vorn::getChipTypeFromFapMaskType(maskType), row.chipType);
    EXPECT_EQ(Hardware::Vorn::FapRevision(row.major, 0).chipType(), row.chipType);
    EXPECT_EQ(cmd.chipTypeOf(SchanAccel::FapId(5)), row.chipType);
  }
}

TEST(VornSchanCmdlet, UnknownChipOrRevisionHasNoChipType) {
  auto status = Qor::makePtr<Status>();
  status->fapIdIs("Chip1", 5);
  status->fapRevMajorIs("Chip1", 99);
  status->fapIdIs("Chip2", 6);
  TestCmdlet cmd(SchanAccel::Fapmask::allFaps(), status);
  EXPECT_EQ(cmd.chipTypeOf(SchanAccel::FapId(5)), 0U);  // revision major outside the table
  EXPECT_EQ(cmd.chipTypeOf(SchanAccel::FapId(6)), 0U);  // no revision major
  EXPECT_EQ(cmd.chipTypeOf(SchanAccel::FapId(7)), 0U);  // not in the status
  EXPECT_EQ(cmd.chipTypeOf(SchanAccel::FapId()), 0U);   // the null chip
  TestCmdlet noStatus(SchanAccel::Fapmask::allFaps(), nullptr);
  EXPECT_EQ(noStatus.chipTypeOf(SchanAccel::FapId(5)), 0U);
}

TEST(VornSchanCmdlet, KeepsFapmaskAndStatus) {
  auto status = Qor::makePtr<Status>();
  const auto mask = SchanAccel::Fapmask::of(SchanAccel::FapId(3));
  TestCmdlet cmd(mask, status);
  EXPECT_EQ(cmd.fapmaskIn(), mask);
  EXPECT_EQ(cmd.fapmask(), mask);
  EXPECT_EQ(cmd.vornStatus().get(), status.get());
  EXPECT_FALSE(cmd.verifySchanCmdlet_py(0, 3, 0));
}

}  // namespace
