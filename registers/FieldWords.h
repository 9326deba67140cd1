// An image built in registers: its 32-bit words as values, each field ORed in at the constant
// place that a layout's field table gives for one column of chip types. The caller stores the
// words once when the image is complete, instead of a read-modify-write of the buffer per
// field.
//
// OR is the layout's setter only where the field's bits are still 0: build an image in an
// order in which no field rewrites bits that an earlier one set, from values that fit their
// fields (orIs checks neither; a field that does not exist on the column does not compile).
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "registers/VornMactLayout.h"

namespace Hardware::VornMactLayout {

template <class Table, std::size_t kColumn, std::size_t kWords>
class FieldWords {
 public:
  static_assert(kColumn < Table::kColumns, "no such column");
  static_assert(kWords * 32 <= 32 * std::size_t{Table::kMaskWords}, "more words than the layout's image");

  template <U32 kId>
  static constexpr Pos place() {
    constexpr std::size_t kIndex = indexOfField<Table>(kId);
    static_assert(kIndex < Table::kFields.size(), "no field with this id");
    constexpr Pos kP = Table::kFields[kIndex].pos[kColumn];
    static_assert(kP.width != 0 && kP.width <= 64, "the field does not exist on this column or is wider than 64 bits");
    static_assert(U32{kP.offset} + kP.width <= 32 * kWords, "the field lies beyond the words built");
    return kP;
  }

  template <U32 kId>
  constexpr void orIs(U64 value) {
    constexpr Pos kP = place<kId>();
    constexpr U32 kFirst = kP.offset / 32;
    constexpr U32 kShift = kP.offset % 32;
    words_[kFirst] |= static_cast<U32>(value << kShift);
    if constexpr (kShift + kP.width > 32) words_[kFirst + 1] |= static_cast<U32>(value >> (32 - kShift));
    if constexpr (kShift + kP.width > 64) words_[kFirst + 2] |= static_cast<U32>(value >> (64 - kShift));
  }
  // Word by word with constant indexes, so that the words stay in registers.
  constexpr void orIs(const FieldWords& other) {
    [&]<std::size_t... kI>(std::index_sequence<kI...>) {
      ((words_[kI] |= other.words_[kI]), ...);
    }(std::make_index_sequence<kWords>{});
  }

  // Only the words of kWordMask (bit i for word i), for another image whose other words are 0.
  template <U32 kWordMask>
  constexpr void orWordsIs(const FieldWords& other) {
    [&]<std::size_t... kI>(std::index_sequence<kI...>) {
      ((words_[kI] |= (kWordMask >> kI) & 1U ? other.words_[kI] : 0U), ...);
    }(std::make_index_sequence<kWords>{});
  }
  // ORs bits into one word, for bits a table built with the same layout holds.
  constexpr void orWordIs(std::size_t i, U32 bits) { words_[i] |= bits; }

  constexpr U32 word(std::size_t i) const { return words_[i]; }
  constexpr const std::array<U32, kWords>& words() const { return words_; }

 private:
  std::array<U32, kWords> words_{};
};

}  // namespace Hardware::VornMactLayout
