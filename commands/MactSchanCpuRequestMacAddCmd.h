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
    U8 age = 0;
    switch (oldestFapInSystem) {
      case Hardware::Vorn::fapTypeGen1_: age = 3; break;
      case Hardware::Vorn::fapTypeGen3_:
      case Hardware::Vorn::fapTypeGen4_: age = 7; break;
      default: fatalOldestFap();
    }
    return Bridging::isEntryTypeConfigured(entryType) ? 0 : age;
  }
  // Every entry type but those the chip learns in the data plane (0 and 8) is programmed by
  // software.
  static constexpr bool isSwProgrammed(Bridging::EntryType entryType) {
    return entryType != Bridging::EntryType::learnedDynamic && entryType != Bridging::EntryType::remoteLearned;
  }

  Bridging::EntryType entryType() const { return entryType_; }

 private:
  // The insert's fields of the record, read at each fill. Inlined into the fills, so that the
  // fields reach the encoder as separate words rather than packed through the stack.
  [[gnu::always_inline]] InsertFields insertFields() const;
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
