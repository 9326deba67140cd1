/*
 * Ties bits 0 to 6 of a register image to one fixed value: the constructor stores it in a new
 * image or asserts it in an existing one, and a static check reports it without asserting. Both
 * first look up the chip type in the layout's column table.
 */
#include "registers/VornMactEventFifoHighThreshold.h"

namespace Hardware {
namespace {

// The range test comes first because it guards the array index: 11 fails it, while 6 passes it and
// is refused by its -1.
constexpr bool hasRegister(ChipType chipType) {
  return chipType <= VornMactLayout::kMaxChipType &&
         VornMactLayout::EventFifoHighThresholdTable::kColumnOfChip[chipType] >= 0;
}

}  // namespace

VornMactEventFifoHighThreshold::VornMactEventFifoHighThreshold(ChipType chipType, U8* buf, U16 len,
                                                               bool bufferInitialized, U8 variant)
    : Layout(chipType, buf, len, bufferInitialized, variant) {
  if (!hasRegister(chipType)) return;
  if (!bufferInitialized_) {
    Qor::assertThat(len_ >= 1, "len_ >= 1");
    const U8 n = kHighThreshold;
    AsicUtils::setBuf(buf_, len_, &n, sizeof(U8), 7, 0);
    return;
  }
  // An empty buffer cannot hold the value: the read below would stop on its own length check.
  Qor::assertThat(len_ >= 1, "({ U8 n = 0; getBuf( buf_, len_, (U8 *)&n, sizeof( U8 ), 7, 0 ); ( n == 0x7f ); })");
  U8 n = 0;
  AsicUtils::getBuf(buf_, len_, &n, sizeof(U8), 7, 0);
  Qor::assertThat(n == kHighThreshold,
                  "({ U8 n = 0; getBuf( buf_, len_, (U8 *)&n, sizeof( U8 ), 7, 0 ); ( n == 0x7f ); })");
}

bool VornMactEventFifoHighThreshold::isVornMactEventFifoHighThreshold(ChipType chipType, const U8* buf, U16 len,
                                                                        U8 variant) {
  (void)variant;
  // An empty image answers false here, before getBuf could stop on its length check.
  if (!hasRegister(chipType) || len == 0) return false;
  U8 n = 0;
  AsicUtils::getBuf(buf, len, &n, sizeof(U8), 7, 0);
  return n == kHighThreshold;
}

}  // namespace Hardware
