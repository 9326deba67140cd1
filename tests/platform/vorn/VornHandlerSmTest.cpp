/*
 * Raises interrupts on a chip status and checks which of them the handler records in the agent
 * data, and with what time. The id must be enabled in the data before the raise. The expected
 * times are absolute, so each test relies on a clock that starts at zero and moves by advance.
 */
#include <gtest/gtest.h>

#include "platform/qor/ActivityManager.h"
#include "platform/vorn/VornHandlerSm.h"

namespace {

using Vorn::Interrupts::AgentInterruptData;
using Vorn::Interrupts::VornHandlerSm;
using Vorn::Interrupts::VornInterruptData;
using Vorn::Interrupts::VornInterruptStatus;

// Members are initialised in this order, so status and data must stay ahead of the handler built
// from them.
struct World {
  Qor::Ptr<VornInterruptStatus> status = Qor::makePtr<VornInterruptStatus>("fap");
  Qor::Ptr<AgentInterruptData> data = Qor::makePtr<AgentInterruptData>("mactInterruptData");
  Qor::Ptr<VornHandlerSm> handler = VornHandlerSm::VornHandlerSmIs(status, data, 900.0);
};

const VornInterruptData kParity{"Fap1", 10468};

TEST(VornHandlerSm, ReportsOnlyEnabledInterruptsWithTheirTime) {
  World w;
  w.data->interruptIs(kParity.interruptId, true);
  Qor::activityManager()->advance(5.0);
  w.status->interruptRaised(VornInterruptData{"Fap1", 777});
  EXPECT_EQ(w.data->interruptLastReportedTime(VornInterruptData{"Fap1", 777}), nullptr);
  w.status->interruptRaised(kParity);
  ASSERT_NE(w.data->interruptLastReportedTime(kParity), nullptr);
  EXPECT_EQ(*w.data->interruptLastReportedTime(kParity), 5.0);
}

TEST(VornHandlerSm, AReportAtLoopTimeZeroStillReadsAsReported) {
  World w;
  w.data->interruptIs(kParity.interruptId, true);
  w.status->interruptRaised(kParity);
  ASSERT_NE(w.data->interruptLastReportedTime(kParity), nullptr);
  // The clock was not advanced, yet the stored time must be above zero so that it can't pass for
  // an unset one.
  EXPECT_GT(*w.data->interruptLastReportedTime(kParity), 0.0);
}

TEST(VornHandlerSm, RaisesWithinTheQuietPeriodAreSuppressedPerChip) {
  World w;
  w.data->interruptIs(kParity.interruptId, true);
  Qor::activityManager()->advance(10.0);
  w.status->interruptRaised(kParity);
  Qor::activityManager()->advance(899.0);
  // This raise comes at 909, 899 after the report. It leaves the time at 10, so the quiet period
  // runs from the last report and not from the last raise.
  w.status->interruptRaised(kParity);
  EXPECT_EQ(*w.data->interruptLastReportedTime(kParity), 10.0);
  EXPECT_EQ(w.handler->suppressedCount(), 1u);
  // Another chip's same interrupt has its own quiet period.
  const VornInterruptData other{"Fap2", kParity.interruptId};
  w.status->interruptRaised(other);
  EXPECT_EQ(*w.data->interruptLastReportedTime(other), 909.0);
  // 910 is exactly 900 after the report, and that already counts as outside the period.
  Qor::activityManager()->advance(1.0);
  w.status->interruptRaised(kParity);
  EXPECT_EQ(*w.data->interruptLastReportedTime(kParity), 910.0);
}

}  // namespace
