// The one engine behind the MAC table block's register layouts.
//
// A layout is a table of fields written once as data: each row has the field's id (chipField),
// name, value type and, per column of chip types, its first bit and width (width 0: the field
// does not exist there). Layout<Table> reads the table; the per-field accessors that a layout
// class generates from the same rows call it with the field's id as a template argument.
//
// A view resolves its column once, at construction: where its chip type has a layout, its
// variant is accepted there and its buffer holds the column's whole image, no check of a field
// that exists on that column can fail but the value's range, so a named access there is one
// test of the resolved column and shifts and masks at the field's constant place. Every other
// view takes the checked path, which stops with the same texts in the same order at the access.
// No access allocates, looks a name up or formats text unless a failure stops it or the trace
// level of "VornMactMetaInfo" is on.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "platform/asicutils/BitBuf.h"
#include "platform/asicutils/VornAsicBase.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"
#include "platform/vorn/ChipTable.h"
#include "registers/RawWords.h"

// Forces a lambda inline (the attribute that a lambda takes after its parameters).
#define VORN_MACT_INLINE __attribute__((always_inline))

namespace Hardware::VornMactLayout {

enum class ValueKind : U8 { u8, u16, u32, u64, raw128 };

template <class T>
struct ValueOf;
template <>
struct ValueOf<U8> {
  static constexpr ValueKind kind = ValueKind::u8;
  static constexpr const char* text = "U8";
};
template <>
struct ValueOf<U16> {
  static constexpr ValueKind kind = ValueKind::u16;
  static constexpr const char* text = "U16";
};
template <>
struct ValueOf<U32> {
  static constexpr ValueKind kind = ValueKind::u32;
  static constexpr const char* text = "U32";
};
template <>
struct ValueOf<U64> {
  static constexpr ValueKind kind = ValueKind::u64;
  static constexpr const char* text = "U64";
};
template <>
struct ValueOf<Raw128> {
  static constexpr ValueKind kind = ValueKind::raw128;
  static constexpr const char* text = "Raw128";
};

// A field's place on one column of chip types.
struct Pos {
  U16 offset;
  U16 width;
};
// The bytes of the whole 32-bit words that hold a field.
constexpr U32 wordBytesOf(Pos p) { return (U32{p.offset} + p.width + 31) / 32 * 4; }
inline constexpr Pos kAbsent{0, 0};
constexpr Pos at(U16 offset, U16 width) { return Pos{offset, width}; }

template <std::size_t Columns>
struct FieldDef {
  U32 id;
  const char* name;
  const char* typeName;
  ValueKind kind;
  bool hasSetter;  // false for a field with a fixed value
  std::array<Pos, Columns> pos;
};

// Highest chip type code with a column in any layout, and the highest field id.
inline constexpr U32 kMaxChipType = 10;
inline constexpr U32 kMaxFieldId = 135;

// The S-channel block of the MAC table block, the same for every layout.
constexpr U8 schanBlockOf(U32 chipType) { return chipType == 3 || chipType == 4 ? 52 : (chipType == 10 ? 71 : 64); }

// The chip type byte that the base keeps; a code that does not fit a byte keeps no layout
// rather than aliasing a supported one.
constexpr U8 chipTypeByte(ChipType chipType) { return chipType <= 0xff ? static_cast<U8>(chipType) : 0; }

// The operations that trace, for the signature at the head of their trace line.
enum class Op : U8 { setter, getter, len, valid, offset, getField64, setField64, fieldWidth, fieldOffset, getAllFields };

inline Qor::TraceFacility& metaInfoFacility() {
  static Qor::TraceFacility& facility = Qor::traceFacility("VornMactMetaInfo");
  return facility;
}
void traceOp(const char* className, Op op, const char* fieldName, const char* typeName, const AsicUtils::AsicBase& v,
             int level, U32 chipField);
[[noreturn]] void fatalLen(U32 bytes);
[[noreturn]] void fatalRange(const char* fieldName, U64 largest);
[[noreturn]] void fatalNoEntries();

constexpr U64 largestOf(U32 width) { return width >= 64 ? ~U64{0} : (U64{1} << width) - 1; }

// The index of the field with that id in the table, or the table's size.
template <class Table>
constexpr std::size_t indexOfField(U32 id) {
  for (std::size_t i = 0; i < Table::kFields.size(); ++i) {
    if (Table::kFields[i].id == id) return i;
  }
  return Table::kFields.size();
}

template <class Table>
constexpr std::array<S16, kMaxFieldId + 1> makeIndexOfId() {
  std::array<S16, kMaxFieldId + 1> index{};
  index.fill(-1);
  for (std::size_t i = 0; i < Table::kFields.size(); ++i) index[Table::kFields[i].id] = static_cast<S16>(i);
  return index;
}
// Field index by id, -1 for an id that names no field of the layout.
template <class Table>
inline constexpr std::array<S16, kMaxFieldId + 1> kIndexOfId = makeIndexOfId<Table>();

template <class Table>
constexpr auto makeMask() {
  std::array<std::array<U32, Table::kMaskWords>, Table::kColumns> mask{};
  for (std::size_t c = 0; c < Table::kColumns; ++c) {
    for (const auto& f : Table::kFields) {
      for (U32 bit = f.pos[c].offset; bit < U32{f.pos[c].offset} + f.pos[c].width; ++bit) {
        mask[c][bit / 32] |= U32{1} << (bit % 32);
      }
    }
  }
  return mask;
}
// Per column, a 1 at every bit that some field of the layout covers there.
template <class Table>
inline constexpr auto kMask = makeMask<Table>();

constexpr U32 bitsOf(ValueKind kind) {
  switch (kind) {
    case ValueKind::u8: return 8;
    case ValueKind::u16: return 16;
    case ValueKind::u32: return 32;
    case ValueKind::u64: return 64;
    case ValueKind::raw128: return 128;
  }
  return 0;
}

// A field table is sound when ids are distinct and in range, every field lies inside the image
// of each column that has it, and its value type is the smallest that holds its widest width.
template <class Table>
constexpr bool tableIsSound() {
  for (std::size_t i = 0; i < Table::kFields.size(); ++i) {
    const auto& f = Table::kFields[i];
    if (f.id > kMaxFieldId) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (Table::kFields[j].id == f.id) return false;
    }
    U32 widest = 0;
    for (std::size_t c = 0; c < Table::kColumns; ++c) {
      const Pos p = f.pos[c];
      if (p.width == 0) continue;
      if (U32{p.offset} + p.width > 32 * U32{Table::kWidth[c]} || U32{p.offset} + p.width > 32 * Table::kMaskWords)
        return false;
      widest = p.width > widest ? p.width : widest;
    }
    if (widest == 0 || widest > bitsOf(f.kind) || (f.kind != ValueKind::u8 && widest <= bitsOf(f.kind) / 2))
      return false;
    if (f.kind == ValueKind::raw128 && widest <= 64) return false;
  }
  return true;
}

// Table must provide: kClassName, kColumns, kColumnOfChip (column per chip type 0..10, -1 for
// none), kAnyVariant (per column: every variant accepted, else variant 0 only), kWidth (image
// words per column), kMaskWords, kIsTable, kEntries, kAddress (per chip type) and kFields.
template <class Table>
class Layout : public AsicUtils::VornAsicBase {
 public:
  static constexpr std::size_t kColumns = Table::kColumns;
  using Def = FieldDef<kColumns>;
  using AllFields = std::conditional_t<(Table::kMaskWords > 1), Raw256, U32>;
  static_assert(tableIsSound<Table>(), "field table with a repeated id, a field outside its image or a wrong value type");

  Layout(ChipType chipType, U8* buf, U16 len, bool bufferInitialized, U8 variant)
      : VornAsicBase(chipTypeByte(chipType), buf, len, bufferInitialized, variant, 0),
        wholeImageColumn_(wholeImageColumnOf(this->chipType(), this->variant(), this->len())) {
    isTableIs(Table::kIsTable);
  }

  // Static geometry; the member forms apply it to the view's own chip type and variant.
  static U16 width(U32 chipType, U8 variant) { return Table::kWidth[geometryColumn(chipType, variant)]; }
  static U32 entries(U32 chipType, U8 variant) {
    if constexpr (!Table::kIsTable) {
      (void)chipType;
      (void)variant;
      fatalNoEntries();
    } else {
      geometryColumn(chipType, variant);
      return Table::kEntries;
    }
  }
  static U32 arrayElements(U32 chipType, U8 variant) {
    geometryColumn(chipType, variant);
    return 1;
  }
  static U16 regWidth(U32 chipType, U8 variant)
    requires(!Table::kIsTable)
  {
    return width(chipType, variant);
  }
  static U16 tableWidth(U32 chipType, U8 variant)
    requires(Table::kIsTable)
  {
    return width(chipType, variant);
  }
  static U32 index_min(U32 chipType, U8 variant)
    requires(Table::kIsTable)
  {
    geometryColumn(chipType, variant);
    return 0;
  }
  using AsicBase::tableWidth;

  U16 width() const override { return width(chipType(), variant()); }
  U32 entries() const override { return entries(chipType(), variant()); }
  U32 arrayElements() const { return arrayElements(chipType(), variant()); }
  U32 index_min() const
    requires(Table::kIsTable)
  {
    return index_min(chipType(), variant());
  }

  static bool getSchanAddress(U32 chipType, U8 variant, U32& address, U8& schanAux, U8& schanBlock, U16 identifier,
                              U32 tableEntry, U16 arrayIndex) {
    const int column = columnOf(chipType);
    if (column < 0 || !variantAccepted(column, variant)) return false;
    if constexpr (Table::kIsTable) {
      static_assert(Table::kEntries == 8, "the entry check text names 8 entries");
      Qor::assertThat(tableEntry < Table::kEntries, "tableEntry < 8");
    } else {
      Qor::assertThat(tableEntry == 0, "tableEntry == 0");
    }
    Qor::assertThat(arrayIndex == 0, "arrayIndex == 0");
    address = Table::kAddress[chipType] + tableEntry;
    Qor::assertThat(identifier == 0, Table::kIsTable ? "identifier <= 0" : "identifier < 1");
    schanAux = 0;
    schanBlock = schanBlockOf(chipType);
    return true;
  }
  bool getSchanAddress(U32& address, U8& schanAux, U8& schanBlock, U16 identifier, U32 tableEntry,
                       U16 arrayIndex) const override {
    return getSchanAddress(chipType(), variant(), address, schanAux, schanBlock, identifier, tableEntry, arrayIndex);
  }

  // By field id.
  U16 fieldWidth(U32 chipField) const override {
    trace(Op::fieldWidth, nullptr, 8, chipField);
    return widthOn(*this, fieldById(chipField));
  }
  U16 fieldOffset(U32 chipField) const override {
    trace(Op::fieldOffset, nullptr, 8, chipField);
    return positionOn(*this, fieldById(chipField)).offset;
  }
  U64 getField64(U32 chipField) const override {
    trace(Op::getField64, nullptr, 8, chipField);
    const Def& f = fieldById(chipField);
    switch (f.kind) {
      case ValueKind::u8: return getValue<U8>(*this, f);
      case ValueKind::u16: return getValue<U16>(*this, f);
      case ValueKind::u32: return getValue<U32>(*this, f);
      case ValueKind::u64: return getValue<U64>(*this, f);
      case ValueKind::raw128: break;
    }
    positionOn(*this, f);  // "0" or "variant_ == 0" where the wide field is not there
    Qor::fatal("false");
  }
  void setField64(U32 chipField, U64 value) override {
    trace(Op::setField64, nullptr, 0, chipField);
    const Def& f = fieldById(chipField);
    if (!f.hasSetter) Qor::fatal("false");
    // The value is first cut to the field's value type; the setter's checks see what is left.
    switch (f.kind) {
      case ValueKind::u8: return setValue<U8>(*this, f, static_cast<U8>(value));
      case ValueKind::u16: return setValue<U16>(*this, f, static_cast<U16>(value));
      case ValueKind::u32: return setValue<U32>(*this, f, static_cast<U32>(value));
      case ValueKind::u64: return setValue<U64>(*this, f, value);
      case ValueKind::raw128: break;
    }
    Qor::fatal("false");
  }

  // The image masked to the bits of the layout's fields on the view's chip type.
  AllFields getAllFields() const {
    trace(Op::getAllFields, nullptr, 8, 0);
    const int column = viewColumn(*this);
    constexpr U32 kBytes = 4 * Table::kMaskWords;
    if (len() < kBytes) fatalLen(kBytes);
    Raw256 all;
    AsicUtils::maskBuf(buf(), len(), kMask<Table>[column].data(), Table::kMaskWords, all.words.data());
    if constexpr (std::is_same_v<AllFields, U32>) {
      return all.words[0];
    } else {
      return all;
    }
  }

 protected:
  // The named operations of one field, reached through the accessors generated from the rows.
  template <U32 kId, class T>
  T fieldGet() const {
    const Def& f = fieldDef<kId, T>();
    trace(Op::getter, &f, 8, kId);
    return onWholeImage<kId>([&]<Pos kP>() VORN_MACT_INLINE { return getAt<T>(buf(), wordBytesOf(kP), kP); },
                             [&] { return getValue<T>(*this, f); });
  }
  template <U32 kId, class T>
  void fieldSet(T value) {
    const Def& f = fieldDef<kId, T>();
    static_assert(Table::kFields[indexOfField<Table>(kId)].hasSetter, "a field with a fixed value has no setter");
    trace(Op::setter, &f, 8, kId);
    onWholeImage<kId>([&]<Pos kP>() VORN_MACT_INLINE { setAt<T>(buf(), wordBytesOf(kP), kP, f.name, value); },
                      [&] { setValue<T>(*this, f, value); });
  }
  template <U32 kId, class T>
  U16 fieldLen() const {
    const Def& f = fieldDef<kId, T>();
    trace(Op::len, &f, 8, kId);
    return widthOn(*this, f);
  }
  template <U32 kId, class T>
  bool fieldValid() const {
    const Def& f = fieldDef<kId, T>();
    trace(Op::valid, &f, 8, kId);
    return widthOn(*this, f) != 0;
  }
  template <U32 kId, class T>
  U16 fieldOffsetOf() const {
    const Def& f = fieldDef<kId, T>();
    trace(Op::offset, &f, 8, kId);
    return positionOn(*this, f).offset;
  }

 private:
  template <U32 kId, class T>
  static constexpr const Def& fieldDef() {
    constexpr std::size_t kIndex = indexOfField<Table>(kId);
    static_assert(kIndex < Table::kFields.size(), "no field with this id");
    static_assert(Table::kFields[kIndex].kind == ValueOf<T>::kind, "accessor type differs from the field's");
    return Table::kFields[kIndex];
  }

  static const Def& fieldById(U32 chipField) {
    if (chipField > kMaxFieldId || kIndexOfId<Table>[chipField] < 0) Qor::fatal("false");
    return Table::kFields[static_cast<std::size_t>(kIndexOfId<Table>[chipField])];
  }

  static int columnOf(U32 chipType) { return chipType <= kMaxChipType ? Table::kColumnOfChip[chipType] : -1; }
  static bool variantAccepted(int column, U8 variant) { return Table::kAnyVariant[column] || variant == 0; }

  // The column of a view on which no check of an existing field but the value's range can
  // fail, or kColumns for a view that takes the checked path.
  static U8 wholeImageColumnOf(U32 chipType, U8 variant, U16 len) {
    const int column = columnOf(chipType);
    if (column < 0 || !variantAccepted(column, variant) || len < 4 * U32{Table::kWidth[column]}) return kColumns;
    return static_cast<U8>(column);
  }
  // fixed.template operator()<place>() with the field's place on the view's whole-image column
  // where it exists there, checked() otherwise.
  template <U32 kId, std::size_t kColumn = 0, class Fixed, class Checked>
  [[gnu::always_inline]] decltype(auto) onWholeImage(Fixed&& fixed, Checked&& checked) const {
    if constexpr (kColumn == kColumns) {
      return checked();
    } else {
      constexpr Pos kP = Table::kFields[indexOfField<Table>(kId)].pos[kColumn];
      if constexpr (kP.width != 0) {
        if (wholeImageColumn_ == kColumn) [[likely]]
          return fixed.template operator()<kP>();
      }
      return onWholeImage<kId, kColumn + 1>(fixed, checked);
    }
  }

  static int geometryColumn(U32 chipType, U8 variant) {
    const int column = columnOf(chipType);
    if (column < 0) Qor::fatal("0");
    if (!variantAccepted(column, variant)) Qor::fatal("variant == 0");
    return column;
  }
  static int viewColumn(const AsicBase& v) {
    const int column = columnOf(v.chipType());
    if (column < 0) Qor::fatal("0");
    if (!variantAccepted(column, v.variant())) Qor::fatal("variant_ == 0");
    return column;
  }

  // The field's place on the view: stops with "0" where the field does not exist and with
  // "variant_ == 0" for a variant the chip type does not accept.
  static Pos positionOn(const AsicBase& v, const Def& f) {
    const int column = columnOf(v.chipType());
    if (column < 0 || f.pos[column].width == 0) [[unlikely]]
      Qor::fatal("0");
    if (!variantAccepted(column, v.variant())) [[unlikely]]
      Qor::fatal("variant_ == 0");
    return f.pos[column];
  }
  // The field's width on the view, 0 where positionOn would stop; never stops.
  static U16 widthOn(const AsicBase& v, const Def& f) {
    const int column = columnOf(v.chipType());
    if (column < 0 || !variantAccepted(column, v.variant())) return 0;
    return f.pos[column].width;
  }
  // The field's place, once the buffer is known to reach its last bit.
  static Pos reachablePositionOn(const AsicBase& v, const Def& f) {
    const Pos p = positionOn(v, f);
    const U32 bytes = (U32{p.offset} + p.width + 7) / 8;
    if (v.len() < bytes) [[unlikely]]
      fatalLen(bytes);
    return p;
  }

  // The checked path, out of line: one copy per value type rather than one per accessor.
  template <class T>
  [[gnu::noinline]] static T getValue(const AsicBase& v, const Def& f) {
    return getAt<T>(v.buf(), v.len(), reachablePositionOn(v, f));
  }
  template <class T>
  [[gnu::noinline]] static void setValue(AsicBase& v, const Def& f, const T& value) {
    setAt<T>(v.buf(), v.len(), reachablePositionOn(v, f), f.name, value);
  }
  // The field at p of a buffer of len bytes that reaches its last bit. Always inlined, so that
  // with p and len constant the bit operations fold to word loads, shifts and masks.
  template <class T>
  [[gnu::always_inline]] static T getAt(const U8* buf, U32 len, Pos p) {
    T value{};
    AsicUtils::getBuf(buf, len, reinterpret_cast<U8*>(&value), sizeof(T), p.width, p.offset);
    return value;
  }
  template <class T>
  [[gnu::always_inline]] static void setAt(U8* buf, U32 len, Pos p, const char* name, const T& value) {
    if constexpr (!std::is_same_v<T, Raw128>) {
      if (sizeof(T) * 8 > p.width && U64{value} > largestOf(p.width)) [[unlikely]]
        fatalRange(name, largestOf(p.width));
    }
    AsicUtils::setBuf(buf, len, reinterpret_cast<const U8*>(&value), sizeof(T), p.width, p.offset);
  }

  void trace(Op op, const Def* f, int level, U32 chipField) const {
    if (metaInfoFacility().enabled(level)) [[unlikely]]
      traceOp(Table::kClassName, op, f ? f->name : "", f ? f->typeName : "", *this, level, chipField);
  }

  U8 wholeImageColumn_;  // from the view's chip type, variant and length, which never change
};

}  // namespace Hardware::VornMactLayout

// Rows of a field table: (id, name, CapitalisedName, value type, place per column...).
#define VORN_MACT_FIELD_ROW(id, name, Name, Type, ...)                                                        \
  ::Hardware::VornMactLayout::FieldDef<kColumns>{id, #name, ::Hardware::VornMactLayout::ValueOf<Type>::text, \
                                                 ::Hardware::VornMactLayout::ValueOf<Type>::kind, true, {{__VA_ARGS__}}},
#define VORN_MACT_FIXED_FIELD_ROW(id, name, Name, Type, ...)                                                  \
  ::Hardware::VornMactLayout::FieldDef<kColumns>{id, #name, ::Hardware::VornMactLayout::ValueOf<Type>::text, \
                                                 ::Hardware::VornMactLayout::ValueOf<Type>::kind, false, {{__VA_ARGS__}}},

// The five named operations of a field, and the four of a field with a fixed value (no setter).
#define VORN_MACT_FIXED_FIELD_ACCESSORS(id, name, Name, Type, ...)              \
  Type name() const { return this->template fieldGet<id, Type>(); }             \
  U16 name##Len() const { return this->template fieldLen<id, Type>(); }         \
  bool is##Name##Valid() const { return this->template fieldValid<id, Type>(); } \
  U16 name##Offset() const { return this->template fieldOffsetOf<id, Type>(); }
#define VORN_MACT_FIELD_ACCESSORS(id, name, Name, Type, ...)                  \
  void name##Is(Type value) { this->template fieldSet<id, Type>(value); } \
  VORN_MACT_FIXED_FIELD_ACCESSORS(id, name, Name, Type)
