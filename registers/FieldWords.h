// An image built in registers: its words as values, each field ORed in at the constant place
// that a layout's field table gives for one column of chip types. The caller stores the words
// once when the image is complete, instead of a read-modify-write of the buffer per field.
// The words are 32 or 64 bits wide, and the image may start at a bit of the first word other
// than 0 (kImageBit), as a record does after a message's header word: a message whose header
// and record are built together is stored as whole 64-bit words.
//
// OR is the layout's setter only where the field's bits are still 0: build an image in an
// order in which no field rewrites bits that an earlier one set, from values that fit their
// fields (orIs checks neither; a field that does not exist on the column does not compile).
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "registers/VornMactLayout.h"

namespace Hardware::VornMactLayout {

template <class Table, std::size_t kColumn, std::size_t kWords, class Word = U32, U32 kImageBit = 0>
class FieldWords {
 public:
  static_assert(std::is_same_v<Word, U32> || std::is_same_v<Word, U64>, "words of 32 or 64 bits");
  static constexpr U32 kWordBits = 8 * sizeof(Word);
  static_assert(kColumn < Table::kColumns, "no such column");
  static_assert(kWords * kWordBits <= kImageBit + 32 * std::size_t{Table::kMaskWords},
                "more words than the layout's image");

  template <U32 kId>
  static constexpr Pos place() {
    constexpr std::size_t kIndex = indexOfField<Table>(kId);
    static_assert(kIndex < Table::kFields.size(), "no field with this id");
    constexpr Pos kP = Table::kFields[kIndex].pos[kColumn];
    static_assert(kP.width != 0 && kP.width <= 64, "the field does not exist on this column or is wider than 64 bits");
    static_assert(kImageBit + kP.offset + kP.width <= kWordBits * kWords, "the field lies beyond the words built");
    return kP;
  }
  // The word and the bit within it where the field starts.
  template <U32 kId>
  static constexpr U32 wordOf() {
    return (kImageBit + place<kId>().offset) / kWordBits;
  }
  template <U32 kId>
  static constexpr U32 shiftOf() {
    return (kImageBit + place<kId>().offset) % kWordBits;
  }

  template <U32 kId>
  constexpr void orIs(U64 value) {
    constexpr U32 kWidth = place<kId>().width;
    constexpr U32 kFirst = wordOf<kId>();
    constexpr U32 kShift = shiftOf<kId>();
    words_[kFirst] |= static_cast<Word>(value << kShift);
    if constexpr (kShift + kWidth > kWordBits) {
      words_[kFirst + 1] |= static_cast<Word>(value >> (kWordBits - kShift));
    }
    if constexpr (kWordBits == 32 && kShift + kWidth > 64) {
      words_[kFirst + 2] |= static_cast<Word>(value >> (64 - kShift));
    }
  }
  // The same for a value given shifted up by kValueShift bits, whose low kValueShift bits are
  // 0: it is placed without shifting it back first.
  template <U32 kId, U32 kValueShift>
  constexpr void orShiftedIs(U64 shiftedValue) {
    constexpr U32 kWidth = place<kId>().width;
    constexpr U32 kFirst = wordOf<kId>();
    constexpr U32 kShift = shiftOf<kId>();
    static_assert(kWordBits == 64 && kShift >= kValueShift && kWidth + kValueShift <= 64,
                  "placed as 64-bit words, at or above the value's shift");
    words_[kFirst] |= shiftedValue << (kShift - kValueShift);
    if constexpr (kShift + kWidth > kWordBits) {
      words_[kFirst + 1] |= shiftedValue >> (kWordBits - kShift + kValueShift);
    }
  }
  // Word by word with constant indexes, so that the words stay in registers.
  constexpr void orIs(const FieldWords& other) {
    [&]<std::size_t... kI>(std::index_sequence<kI...>) {
      ((words_[kI] |= other.words_[kI]), ...);
    }(std::make_index_sequence<kWords>{});
  }

  // ORs bits into one word, for bits a table built with the same layout holds.
  constexpr void orWordIs(std::size_t i, Word bits) { words_[i] |= bits; }

  constexpr Word word(std::size_t i) const { return words_[i]; }
  constexpr const std::array<Word, kWords>& words() const { return words_; }

 private:
  std::array<Word, kWords> words_{};
};

}  // namespace Hardware::VornMactLayout
