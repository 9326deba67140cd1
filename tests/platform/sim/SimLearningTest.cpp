// Data-plane learning on a simulated chip over each kind of entry the key may already hold:
// the chip learns over its own and software-written dynamic entries, never over a static one.
#include "platform/sim/SimLearning.h"

#include <gtest/gtest.h>

#include <optional>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "platform/sim/SimSystem.h"

namespace {

using Bridging::EntryType;
using Hardware::Vorn::DestinationId;

const Ovix::EthAddr kHost(0x00, 0x1c, 0x73, 0x00, 0x20, 0x01);
constexpr U16 kVlan = 10;
constexpr U16 kLearnPort = 9;

// An entry the agent programs for the host, through the ring as the agent writes it.
struct Programmed {
  DestinationId dest;
  EntryType type;
};

TEST(SimLearning, ALearnTakesAFreeKeyOrADynamicEntryAndIsDroppedOverAStaticOne) {
  struct Case {
    const char* name;
    bool chipLearnedFirst;               // the chip learned the host on port 3 first
    std::optional<Programmed> programmed;  // or the agent programmed it
    bool learned;
  };
  const Case cases[] = {
      {"free key", false, std::nullopt, true},
      {"entry the chip learned on another port", true, std::nullopt, true},
      {"software-written dynamic entry", false, Programmed{DestinationId(3, 2), EntryType::peerDynamic}, true},
      {"configured static on a port", false, Programmed{DestinationId(3, 2), EntryType::configuredStatic}, false},
      {"configured static drop entry", false, Programmed{DestinationId::drop(), EntryType::configuredStatic}, false},
  };
  for (const Hardware::ChipType chipType : {3u, 5u, 10u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "chip type " << chipType << ": " << c.name);
      Sim::SimSystem s({{0, chipType}});
      Sim::SimChip& chip = s.chip(0);
      if (c.chipLearnedFirst) {
        ASSERT_TRUE(Sim::dataPlaneLearn(chip, kHost, kVlan, 3));
      }
      if (c.programmed) {
        auto l = SchanAccel::schanCmdsFactory();
        l->cmdIs(Hardware::VornMact::mactSchanCpuRequestMacAddCmdFactory(
            SchanAccel::Fapmask::allFaps(), s.vornStatus(), kHost, kVlan, c.programmed->dest, c.programmed->type));
        s.enqueue(l);
        s.run();
      }
      const std::optional<Sim::SimMacEntry> before = chip.entry(kHost, kVlan);

      EXPECT_EQ(Sim::dataPlaneLearn(chip, kHost, kVlan, kLearnPort), c.learned);
      const std::optional<Sim::SimMacEntry> after = chip.entry(kHost, kVlan);
      ASSERT_TRUE(after.has_value());
      EXPECT_EQ(chip.entryCount(), 1u);
      if (c.learned) {
        EXPECT_EQ(*after, Sim::SimMacEntry::learned(chipType, kHost, kVlan, kLearnPort));
      } else {
        EXPECT_EQ(after, before) << "the static entry stays as the agent wrote it";
      }
    }
  }
}

}  // namespace
