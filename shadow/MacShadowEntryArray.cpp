/*
 * Presence bits decide membership; set and del keep the entry slots and the member count in step
 * with them, and nextPresent scans the bits a word at a time.
 */
#include "shadow/MacShadowEntryArray.h"

#include "platform/qor/FatalAssertion.h"

namespace Hardware::VornMact {

// The extra slot lets idx address the arrays directly: maxEntries 64 gives 65 slots and (65 + 63)
// / 64 = 2 words, the second for bit 64.
MacShadowEntryArray::MacShadowEntryArray(U32 maxEntries)
    : maxEntries_(maxEntries), entries_(U64{maxEntries} + 1), present_((U64{maxEntries} + 1 + 63) / 64, 0) {}

bool MacShadowEntryArray::set(U32 idx, const MacShadowEntry& entry) {
  Qor::assertThat(idx != 0 && idx <= maxEntries_, "idx >= 1 && idx <= maxEntries()");
  if (isPresent(idx)) {
    if (entries_[idx] == entry) return false;
  } else {
    present_[idx / 64] |= U64{1} << (idx % 64);
    ++size_;
  }
  entries_[idx] = entry;
  return true;
}

bool MacShadowEntryArray::del(U32 idx) {
  if (!contains(idx)) return false;
  present_[idx / 64] &= ~(U64{1} << (idx % 64));
  entries_[idx] = MacShadowEntry{};
  --size_;
  return true;
}

std::vector<U32> MacShadowEntryArray::keys() const {
  std::vector<U32> out;
  out.reserve(size_);
  for (const auto& member : *this) out.push_back(member.first);
  return out;
}

U32 MacShadowEntryArray::nextPresent(U32 idx) const {
  if (idx == 0 || idx > maxEntries_) return kEnd;
  std::size_t w = idx / 64;
  // Drops the bits below idx but keeps its own: idx 70 starts in word 1 with bits 0 to 5 cleared.
  U64 bits = present_[w] & (~U64{0} << (idx % 64));
  while (bits == 0) {
    if (++w == present_.size()) return kEnd;
    bits = present_[w];
  }
  return static_cast<U32>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
}

}  // namespace Hardware::VornMact
