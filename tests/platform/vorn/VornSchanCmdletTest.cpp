// Every route from a chip to its chip type reads the one chip table, so they agree; the
// command base answers a ring's chip-type question from the chip status.
#include <gtest/gtest.h>

#include "platform/vorn/VornSchanCmdlet.h"

namespace {

using Hardware::Vorn::Status;
using Hardware::Vorn::VornSchanCmdlet;

class TestCmdlet : public VornSchanCmdlet {
 public:
  using VornSchanCmdlet::VornSchanCmdlet;
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf*, Hardware::ChipType, U8) override {}
};

TEST(VornSchanCmdlet, ChipTypeOfEveryRevisionAgreesWithRevisionAndMaskType) {
  struct Case {
    Hardware::Vorn::FapRevMajor major;
    Hardware::Vorn::FapMaskType maskType;
    Hardware::ChipType chipType;
  };
  // Written out by hand, not read from the chip table, so that a wrong row fails here.
  const Case cases[] = {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {4, 5, 7}, {5, 6, 8}, {6, 7, 9}, {7, 8, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.major);
    auto status = Qor::makePtr<Status>();
    // The chip id's high byte is not part of the FapId.
    status->fapIdIs("Chip1", U16(0x300 | 5));
    status->fapRevMajorIs("Chip1", c.major);
    TestCmdlet cmd(SchanAccel::Fapmask::allFaps(), status);

    const auto maskType = Hardware::Vorn::getFapMaskType(*status, "Chip1");
    EXPECT_EQ(maskType, c.maskType);
    EXPECT_EQ(Hardware::Vorn::getChipTypeFromFapMaskType(maskType), c.chipType);
    EXPECT_EQ(Hardware::Vorn::FapRevision(c.major, 0).chipType(), c.chipType);
    EXPECT_EQ(cmd.chipTypeOf(SchanAccel::FapId(5)), c.chipType);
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
