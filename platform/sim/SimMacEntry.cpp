/*
 * Builds and reads MAC table entries through the CPU request record layout, so that field
 * positions come from the chip type and not from constants here. An entry stores only the raw
 * record; each getter decodes it afresh through a temporary View. The mark bit is the exception:
 * its position is derived from the flush rule's layout.
 */
#include "platform/sim/SimMacEntry.h"

#include "platform/asicutils/BitBuf.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "registers/VornMactFlushDbRequest.h"

namespace Sim {
namespace {

using Hardware::VornMactCpuRequestRequest;

// A view over a copy of the record: the layout views take a writable buffer.
struct View {
  View(Hardware::ChipType chipType, const SimMacEntry::Record& r)
      : record(r), view(chipType, record.data(), SimMacEntry::kRecordBytes, true, 0) {}
  // Must stay declared before view: members are initialized in declaration order, and view is
  // constructed over this copy's bytes.
  SimMacEntry::Record record;
  VornMactCpuRequestRequest view;
};

}  // namespace

SimMacEntry SimMacEntry::of(Hardware::ChipType chipType, const Ovix::EthAddr& mac, U16 vsi, U64 payload, bool dynamic,
                            U8 ageStatus) {
  Record r{};
  VornMactCpuRequestRequest v(chipType, r.data(), kRecordBytes, false, 0);
  v.lemReqMffIsKeyIs(1);
  v.lemReqMffMacAddrWord2Is(mac.word(2));
  v.lemReqMffMacAddrWord1Is(mac.word(1));
  v.lemReqMffMacAddrWord0Is(mac.word(0));
  v.lemReqMffVsiIs(vsi);
  v.lemReqPayloadIs(payload);
  v.lemReqPayloadIsDynamicIs(dynamic ? 1 : 0);
  v.lemReqAgePayloadAgeStatusIs(ageStatus);
  return SimMacEntry(chipType, r);
}

SimMacEntry SimMacEntry::learned(Hardware::ChipType chipType, const Ovix::EthAddr& mac, U16 vsi, U16 sysPort) {
  SimMacEntry e = of(chipType, mac, vsi, sysPort, true, 7);
  VornMactCpuRequestRequest v(chipType, e.record_.data(), kRecordBytes, true, 0);
  // Set after of() has written the whole payload field from the port id; in the other order that
  // write would replace this bit.
  v.lemReqPayloadSysportBitIs(1);
  return e;
}

Ovix::EthAddr SimMacEntry::mac() const {
  View v(chipType_, record_);
  return Ovix::EthAddr::fromWords(v.view.lemReqMffMacAddrWord0(), v.view.lemReqMffMacAddrWord1(),
                                  v.view.lemReqMffMacAddrWord2());
}
U16 SimMacEntry::vsi() const { return View(chipType_, record_).view.lemReqMffVsi(); }
U64 SimMacEntry::payload() const { return View(chipType_, record_).view.lemReqPayload(); }
bool SimMacEntry::dynamic() const { return View(chipType_, record_).view.lemReqPayloadIsDynamic() != 0; }
U8 SimMacEntry::ageStatus() const { return View(chipType_, record_).view.lemReqAgePayloadAgeStatus(); }
bool SimMacEntry::swProgrammed() const { return View(chipType_, record_).view.lemReqPayloadSwProgrammedBit() != 0; }
bool SimMacEntry::fec() const { return View(chipType_, record_).view.lemReqPayloadFecBit() != 0; }
bool SimMacEntry::sysport() const { return View(chipType_, record_).view.lemReqPayloadSysportBit() != 0; }
U8 SimMacEntry::hwLagBits() const { return View(chipType_, record_).view.lemReqPayloadHwLagBits(); }
bool SimMacEntry::saDrop() const { return View(chipType_, record_).view.lemReqSaDropBit() != 0; }
bool SimMacEntry::polled() const { return View(chipType_, record_).view.lemReqPayloadPolledBit() != 0; }

bool SimMacEntry::marked() const {
  // The mark is the payload bit that the rule's transplant side calls its mark bit.
  std::array<U8, 32> rule{};
  Hardware::VornMactFlushDbRequest r(chipType_, rule.data(), rule.size(), false, 0);
  // The difference is the mark's position inside the payload, which is then added to the payload's
  // offset in the record. If the rule had its payload data at bit 64 and the mark at bit 90, the
  // mark would be payload bit 26; with a record payload starting at bit 80, bit 106 would be read.
  const U32 bit = r.actionTransplantPayloadDataMarkBitOffset() - r.actionTransplantPayloadDataOffset();
  View v(chipType_, record_);
  U8 value = 0;
  AsicUtils::getBuf(record_.data(), kRecordBytes, &value, 1, 1, v.view.lemReqPayloadOffset() + bit);
  return value != 0;
}

std::ostream& operator<<(std::ostream& os, const SimMacEntry& e) {
  // std::dec undoes the hex set for the payload, which would otherwise stick to the stream and
  // affect later numbers. The age is widened to unsigned because a U8 would print as a character.
  return os << "SimMacEntry(" << e.mac() << ", vsi=" << e.vsi() << ", payload=0x" << std::hex << e.payload() << std::dec
            << ", dynamic=" << e.dynamic() << ", age=" << unsigned{e.ageStatus()} << ")";
}

}  // namespace Sim
