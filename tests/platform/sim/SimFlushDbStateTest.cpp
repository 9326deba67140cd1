// The switches of the flush chain as a simulated chip keeps them: register writes of the event
// FIFO configuration and of the flush-database configuration set them, other writes leave them,
// and every traversal that drops entries records them as they were when it ran.
#include "platform/sim/SimFlushDbState.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "commands/MactSchanRegisterCmdlet.h"
#include "registers/VornMactEventFifoConfiguration.h"
#include "registers/VornMactMngmntReqFluDbConfiguration.h"

namespace {

using Sim::SimFlushDbState;

// Gives the address and value of a write that sets one register: the register is laid over a
// zeroed image, set changes its field, and the image is read back. Fields that set leaves alone
// are therefore written as 0.
template <class Register, class Set>
std::pair<U32, U32> writeOf(Hardware::ChipType chipType, Set set) {
  std::array<U8, 4> image{};
  Register reg(chipType, image.data(), image.size(), true, 0);
  set(reg);
  // The first byte is the lowest, so the image 01 00 00 00 gives 1. Each byte is widened to U32
  // before its shift, because a byte of 0x80 or more shifted by 24 would overflow a signed int.
  const U32 value = U32{image[0]} | U32{image[1]} << 8 | U32{image[2]} << 16 | U32{image[3]} << 24;
  return {Hardware::VornMact::RegisterCmdlet::addressOf<Register>(chipType, 0).address, value};
}

std::pair<U32, U32> olpWrite(Hardware::ChipType t, bool on) {
  return writeOf<Hardware::VornMactEventFifoConfiguration>(
      t, [&](Hardware::VornMactEventFifoConfiguration& r) { r.mactEventFifoEnableOlpIs(on ? 1 : 0); });
}
std::pair<U32, U32> accessWrite(Hardware::ChipType t, bool on) {
  return writeOf<Hardware::VornMactMngmntReqFluDbConfiguration>(
      t, [&](Hardware::VornMactMngmntReqFluDbConfiguration& r) { r.mactMngmntReqAccessFluDbIs(on ? 1 : 0); });
}

TEST(SimFlushDbState, EachDroppingTraversalRecordsTheSwitchesAsTheLastWritesLeftThem) {
  struct Case {
    const char* name;
    Hardware::ChipType chipType;
    bool hasAccessRegister;
  };
  const Case cases[] = {{"chipType3", 3, false}, {"chipType5", 5, true}, {"chipType8", 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimFlushDbState s(c.chipType);
    EXPECT_TRUE(s.olpEnabled()) << "a chip comes up with the OLP on";
    EXPECT_FALSE(s.fluDbAccess()) << "and the access off";
    // Runs before any write, so the first record holds the power-up switches.
    s.flushTraversalIs(2048, 0);
    const auto [olpAddress, olpOff] = olpWrite(c.chipType, false);
    s.registerWriteIs(olpAddress, olpOff);
    s.flushTraversalIs(4096, 2048);
    if (c.hasAccessRegister) {
      const auto [accessAddress, accessOn] = accessWrite(c.chipType, true);
      s.registerWriteIs(accessAddress, accessOn);
    }
    // A write of another register changes neither switch.
    const U32 other = 0x7ff;
    ASSERT_NE(other, olpAddress);
    if (c.hasAccessRegister) {
      ASSERT_NE(other, accessWrite(c.chipType, true).first);
    }
    // The OLP is off here, so taking this all-ones value for an OLP write would show as true in
    // the third record.
    s.registerWriteIs(other, 0xffffffff);
    s.flushTraversalIs(6144, 4096);
    const auto [address, olpOn] = olpWrite(c.chipType, true);
    s.registerWriteIs(address, olpOn);
    s.flushTraversalIs(8192, 6144);

    const bool access = c.hasAccessRegister;
    // Each traversal has its own pair of numbers, so a lost, repeated or reordered record fails
    // the comparison. Without the access register the access stays false in all four.
    const std::vector<SimFlushDbState::FlushTraversal> expected{
        {true, false, 2048, 0}, {false, false, 4096, 2048}, {false, access, 6144, 4096}, {true, access, 8192, 6144}};
    EXPECT_EQ(s.flushTraversals(), expected);
    s.flushTraversalsDelAll();
    EXPECT_TRUE(s.flushTraversals().empty());
  }
}

}  // namespace
