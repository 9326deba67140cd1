// Test main: fatal assertions throw Qor::FatalAssertion, and every test runs on its own
// manual-clock activity loop and an empty system-log recorder.
#include <gtest/gtest.h>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/SysLog.h"

namespace {

class LoopPerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    manager_ = std::make_unique<Qor::ActivityManager>(Qor::Clock::Mode::manual);
    scope_ = std::make_unique<Qor::ActivityManagerScope>(*manager_);
    Qor::sysLogRecordsClear();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    scope_.reset();
    manager_.reset();
  }

 private:
  std::unique_ptr<Qor::ActivityManager> manager_;
  std::unique_ptr<Qor::ActivityManagerScope> scope_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Qor::fatalAssertionHandlerIs(&Qor::fatalAssertionHandlerThrow);
  testing::UnitTest::GetInstance()->listeners().Append(new LoopPerTest);
  return RUN_ALL_TESTS();
}
