// Inserts (or overwrites) one MAC table entry: the CPU request record of an insert, with the
// entry's dynamic bit, the age status a fresh entry of its type has, and the
// software-programmed bit.
#pragma once

#include "commands/MactSchanCpuRequestCmd.h"
#include "platform/state/BridgingEntryType.h"

namespace Hardware::VornMact {

class MactSchanCpuRequestMacAddCmd : public MactSchanCpuRequestCmd {
 public:
  MactSchanCpuRequestMacAddCmd(const SchanAccel::Fapmask& fapmaskIn,
                               const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, const Ovix::EthAddr& mac,
                               U32 vlanId, const Hardware::Vorn::DestinationId& destId, Bridging::EntryType entryType);
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanCpuRequestMacAddCmd"; }

  // A dynamic or controller entry must not have the drop destination; the oldest chip of the
  // system must be of FAP type 1, 3 or 4.
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) override;
  void fillSchanCmdletByLayout(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) override;

  // The age status of a fresh entry: by the FAP type of the oldest chip (3 for type 1, 7 for
  // types 3 and 4, any other stops), 0 for a configured entry.
  static U8 expectedAgeStatus(Hardware::Vorn::FapType oldestFapInSystem, Bridging::EntryType entryType) {
    const U8 age = ageOfOldestFap(oldestFapInSystem);
    return Bridging::isEntryTypeConfigured(entryType) ? 0 : age;
  }
  // The age status of a fresh entry that ages, by the oldest chip's FAP type; from a table, so
  // that a fill does not branch on it.
  static U8 ageOfOldestFap(Hardware::Vorn::FapType oldestFapInSystem) {
    const auto& ages = CpuRequestEncoder::kAgeOfFapType;
    const U8 age = oldestFapInSystem < ages.size() ? ages[oldestFapInSystem] : 0;
    if (age == 0) [[unlikely]]
      fatalOldestFap();
    return age;
  }
  // Every entry type but those the chip learns in the data plane (0 and 8) is programmed by
  // software.
  static constexpr bool isSwProgrammed(Bridging::EntryType entryType) {
    return entryType != Bridging::EntryType::learnedDynamic && entryType != Bridging::EntryType::remoteLearned;
  }

  Bridging::EntryType entryType() const { return entryType_; }

 private:
  // A dynamic or controller entry.
  bool isDynamic() const;
  // The checked views' checks of an insert (a dynamic entry's trace and its destination; the
  // oldest chip's FAP type), and the age status of a fresh entry that ages under the oldest
  // chip. traceLevels: the levels of the commands' trace facility, as the fill read them.
  U8 checkedAge(U32 traceLevels) const;
  // The insert's fields of the record for the checked views.
  InsertFields insertFieldsOf(U8 age) const;
  // The insert's fill through the checked views, at the given trace levels.
  [[gnu::noinline]] void fillInsertByLayout(U32 levels, SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                            U8 coreId) const;
  // The insert's fill at the given trace levels.
  [[gnu::always_inline]] void fillInsert(U32 levels, SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType,
                                         U8 coreId);
  // The trace of a dynamic entry.
  [[gnu::cold, gnu::noinline]] void traceDynamic() const;
  [[noreturn, gnu::cold]] static void fatalOldestFap();

  Bridging::EntryType entryType_;
};

inline Qor::Ptr<MactSchanCpuRequestMacAddCmd> mactSchanCpuRequestMacAddCmdFactory(
    const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Ovix::EthAddr& mac, U32 vlanId, const Hardware::Vorn::DestinationId& destId, Bridging::EntryType entryType) {
  return Qor::makePtr<MactSchanCpuRequestMacAddCmd>(fapmaskIn, vornStatus, mac, vlanId, destId, entryType);
}

}  // namespace Hardware::VornMact
