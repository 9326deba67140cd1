// One entry of a simulated chip's MAC table: the 20-byte CPU request record image of the
// chip's type, which is also what a poll copies into DMA memory. Read through the project's
// record layout; only the entry's own fields are set (key flag, MAC, VSI, payload, dynamic
// bit, age status), every request-only field is 0.
#pragma once

#include <array>
#include <ostream>

#include "platform/ovix/EthAddr.h"
#include "platform/vorn/ChipTable.h"

namespace Sim {

class SimMacEntry {
 public:
  static constexpr U32 kRecordBytes = 20;
  using Record = std::array<U8, kRecordBytes>;

  SimMacEntry(Hardware::ChipType chipType, const Record& record) : chipType_(chipType), record_(record) {}
  // An entry with that key, payload (the record's payload field, flag bits included), dynamic
  // bit and age status.
  static SimMacEntry of(Hardware::ChipType chipType, const Ovix::EthAddr& mac, U16 vsi, U64 payload, bool dynamic,
                        U8 ageStatus);
  // An entry as the chip learns it from traffic on a system port: the port's id and the
  // system-port bit in the payload, dynamic, age status 7, not software programmed.
  static SimMacEntry learned(Hardware::ChipType chipType, const Ovix::EthAddr& mac, U16 vsi, U16 sysPort);

  Hardware::ChipType chipType() const { return chipType_; }
  const Record& record() const { return record_; }
  // The table key: the MAC above the VSI.
  U64 key() const { return keyOf(mac(), vsi()); }
  static U64 keyOf(const Ovix::EthAddr& mac, U16 vsi) { return (mac.toU64() << 16) | vsi; }

  Ovix::EthAddr mac() const;
  U16 vsi() const;
  U64 payload() const;
  bool dynamic() const;
  U8 ageStatus() const;
  bool swProgrammed() const;
  bool fec() const;
  bool sysport() const;
  U8 hwLagBits() const;
  bool saDrop() const;
  bool polled() const;
  // The payload bit that a mark sets and a sweep looks for.
  bool marked() const;

  friend bool operator==(const SimMacEntry&, const SimMacEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const SimMacEntry& e);

 private:
  Hardware::ChipType chipType_;
  Record record_;
};

}  // namespace Sim
