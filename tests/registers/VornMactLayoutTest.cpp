// What the six layout classes share: the id numbering, chip types and variants without a
// layout, the by-id operations, geometry, S-channel addresses and traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <type_traits>
#include <utility>

#include "platform/qor/Trace.h"
#include "tests/registers/LayoutTestSupport.h"

namespace {

using LayoutTest::forEachLayout;
using LayoutTest::stopText;
using LayoutTest::View;

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

TEST(VornMactLayout, FieldIdsFollowTheAlphabeticalOrderOfAllNames) {
  // Ids 0 to 135 number the fields of all six classes in the case-insensitive order of their
  // names; 13, 14, 39, 47, 48, 85 and 107 name no field.
  std::vector<std::pair<std::string, U32>> all;
  forEachLayout([&]<class L>() {
    for (const auto& f : LayoutTest::fieldsOf<L>()) all.emplace_back(lower(f.name), f.id);
  });
  // Sorting the names of all classes together gives the expected numbering. The walk below steps
  // over the gaps before each comparison: after id 12 it skips 13 and 14 and expects 15. A field
  // added in the middle of the alphabet would therefore shift every later id.
  std::sort(all.begin(), all.end());
  const std::set<U32> gaps{13, 14, 39, 47, 48, 85, 107};
  U32 expected = 0;
  for (const auto& [name, id] : all) {
    while (gaps.count(expected)) ++expected;
    EXPECT_EQ(id, expected) << name;
    ++expected;
  }
  EXPECT_EQ(expected, 136u);
}

// The upper bound of 140 also covers ids past the last one in use, 135. Chip type 6 has no layout,
// yet the stop is still "false" and not "0": the id is checked before the chip type.
TEST(VornMactLayout, IdsOfNoFieldOrOfAnotherClassStopWithFalse) {
  forEachLayout([]<class L>() {
    SCOPED_TRACE(LayoutTest::className<L>());
    std::set<U32> own;
    for (const auto& f : LayoutTest::fieldsOf<L>()) own.insert(f.id);
    for (Hardware::ChipType chipType : {3, 5, 6}) {
      View<L> v(chipType, 0);
      for (U32 id = 0; id <= 140; ++id) {
        if (own.count(id)) continue;
        SCOPED_TRACE(id);
        EXPECT_EQ(stopText([&] { v.view.fieldWidth(id); }), "false");
        EXPECT_EQ(stopText([&] { v.view.fieldOffset(id); }), "false");
        EXPECT_EQ(stopText([&] { v.view.getField64(id); }), "false");
        EXPECT_EQ(stopText([&] { v.view.setField64(id, 0); }), "false");
      }
    }
  });
}

// A width of 0 is the one field query here that answers instead of stopping, so callers can use it
// to ask whether a field exists. The address functions likewise return false and leave their
// output arguments alone, which the odd starting values make visible.
TEST(VornMactLayout, ChipTypeWithoutLayoutHasNoFieldsAndNoAddress) {
  // Chip type 6 and codes outside the family; 259 must not pass for chip type 3 (its low byte).
  for (Hardware::ChipType chipType : {0u, 2u, 6u, 11u, 259u}) {
    SCOPED_TRACE(chipType);
    forEachLayout([&]<class L>() {
      SCOPED_TRACE(LayoutTest::className<L>());
      View<L> v(chipType, 0);
      for (const auto& f : LayoutTest::fieldsOf<L>()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(v.view.fieldWidth(f.id), 0);
        EXPECT_EQ(stopText([&] { v.view.fieldOffset(f.id); }), "0");
        EXPECT_EQ(stopText([&] { v.view.getField64(f.id); }), "0");
        // A field with a fixed value or one wider than 64 bits cannot be set by id on any chip
        // type, so "false" comes before the "0" for the missing layout.
        const bool settable = f.hasSetter && f.kind != Hardware::VornMactLayout::ValueKind::raw128;
        EXPECT_EQ(stopText([&] { v.view.setField64(f.id, 0); }), settable ? "0" : "false");
      }
      EXPECT_EQ(stopText([&] { v.view.getAllFields(); }), "0");
      EXPECT_EQ(stopText([&] { L::width(chipType, 0); }), "0");
      EXPECT_EQ(stopText([&] { L::arrayElements(chipType, 0); }), "0");
      EXPECT_EQ(stopText([&] { v.view.width(); }), "0");
      U32 address = 0x1234;
      U8 aux = 9, block = 9;
      EXPECT_FALSE(L::getSchanAddress(chipType, 0, address, aux, block, 0, 0, 0));
      EXPECT_FALSE(v.view.getSchanAddress(address, aux, block, 0, 0, 0));
      EXPECT_EQ(address, 0x1234u);
      EXPECT_EQ(aux, 9);
      EXPECT_EQ(block, 9);
      // None of the stopped setters may have stored a byte.
      EXPECT_TRUE(v.buf == (std::array<U8, 40>{}));
    });
  }
}

// The length and validity queries answer 0 and false and can be called on any chip type. Asking
// for an offset or a value stops, for the wide key as well.
TEST(VornMactLayout, NamedOperationsOnChipTypeWithoutLayout) {
  View<Hardware::VornMactCpuRequestRequest> v(6, 0);
  EXPECT_EQ(v.view.lemReqPayloadLen(), 0);
  EXPECT_FALSE(v.view.isLemReqPayloadValid());
  EXPECT_EQ(stopText([&] { v.view.lemReqPayloadOffset(); }), "0");
  EXPECT_EQ(stopText([&] { v.view.lemReqPayload(); }), "0");
  EXPECT_EQ(stopText([&] { v.view.lemReqPayloadIs(1); }), "0");
  EXPECT_EQ(stopText([&] { v.view.largeEmReqMffKey(); }), "0");
}

// The four classes that take variant 0 only on chip types 5 to 10.
template <class L>
constexpr bool variantZeroOnlyOnLaterChips() {
  // Names the two exceptions, so a class added to the layouts counts as taking variant 0 only
  // until it is listed here.
  return !std::is_same_v<L, Hardware::VornMactEventFifoHighThreshold> &&
         !std::is_same_v<L, Hardware::VornMactMngmntReqFluDbConfiguration>;
}

TEST(VornMactLayout, OtherVariantOnLaterChipTypesHasNoFields) {
  forEachLayout([]<class L>() {
    if constexpr (variantZeroOnlyOnLaterChips<L>()) {
      SCOPED_TRACE(LayoutTest::className<L>());
      for (Hardware::ChipType chipType : {5, 7, 8, 9, 10}) {
        SCOPED_TRACE(chipType);
        View<L> v(chipType, 1);
        for (const auto& f : LayoutTest::fieldsOf<L>()) {
          SCOPED_TRACE(f.name);
          EXPECT_EQ(v.view.fieldWidth(f.id), 0);
          // The view with variant 0 tells whether the chip type has the field at all. If not, the
          // stop is "0" even though the variant is wrong too; the variant is blamed only for
          // fields that exist.
          const bool exists = View<L>(chipType, 0).view.fieldWidth(f.id) != 0;
          EXPECT_EQ(stopText([&] { v.view.fieldOffset(f.id); }), exists ? "variant_ == 0" : "0");
          EXPECT_EQ(stopText([&] { v.view.getField64(f.id); }), exists ? "variant_ == 0" : "0");
        }
        EXPECT_EQ(stopText([&] { v.view.getAllFields(); }), "variant_ == 0");
        // The static functions name their parameter, variant, where the calls on a view name the
        // member, variant_.
        EXPECT_EQ(stopText([&] { L::width(chipType, 1); }), "variant == 0");
        EXPECT_EQ(stopText([&] { L::arrayElements(chipType, 1); }), "variant == 0");
        U32 address = 7;
        U8 aux = 7, block = 7;
        EXPECT_FALSE(L::getSchanAddress(chipType, 1, address, aux, block, 0, 0, 0));
        EXPECT_EQ(address, 7u);
        EXPECT_EQ(block, 7);
      }
    }
  });
}

TEST(VornMactLayout, AnyVariantWorksAsVariantZeroWhereAccepted) {
  // Chip types 3 and 4 take any variant for every layout they have; the high threshold and the
  // management-request registers take any variant on chip types 5 to 10.
  forEachLayout([]<class L>() {
    SCOPED_TRACE(LayoutTest::className<L>());
    for (Hardware::ChipType chipType : LayoutTest::kSupportedChipTypes) {
      if (chipType >= 5 && variantZeroOnlyOnLaterChips<L>()) continue;
      // Uses the stop text as a query: the high threshold and management-request registers have no
      // layout on chip types 3 and 4, so there is nothing to compare.
      if (stopText([&] { L::width(chipType, 0); }) == "0") continue;  // no layout on this chip type
      SCOPED_TRACE(chipType);
      View<L> zero(chipType, 0);
      View<L> other(chipType, 2);
      for (const auto& f : LayoutTest::fieldsOf<L>()) {
        EXPECT_EQ(other.view.fieldWidth(f.id), zero.view.fieldWidth(f.id)) << f.name;
        if (f.hasSetter && f.kind != Hardware::VornMactLayout::ValueKind::raw128 && zero.view.fieldWidth(f.id)) {
          // Overlapping fields overwrite each other here. As both views get the same writes in the
          // same order, their buffers must still end up equal.
          zero.view.setField64(f.id, 1);
          other.view.setField64(f.id, 1);
        }
      }
      EXPECT_EQ(other.buf, zero.buf);
      EXPECT_EQ(L::width(chipType, 2), L::width(chipType, 0));
      U32 a0 = 0, a2 = 0;
      U8 x0 = 0, x2 = 0, b0 = 0, b2 = 0;
      EXPECT_TRUE(L::getSchanAddress(chipType, 0, a0, x0, b0, 0, 0, 0));
      EXPECT_TRUE(L::getSchanAddress(chipType, 2, a2, x2, b2, 0, 0, 0));
      EXPECT_EQ(a2, a0);
      EXPECT_EQ(b2, b0);
    }
  });
}

// Calls visit(std::type_identity<L>{}, id, getter, setter) for every field of every layout
// class, with the field's named getter and setter (nullptr for a field with a fixed value).
#define VISIT_NAMED_FIELD(id, name, Name, Type, ...) \
  visit(std::type_identity<L>{}, id, [](const L& v) { return v.name(); }, [](L& v, Type x) { v.name##Is(x); });
// Passes nullptr in place of a setter, so that the visitor can tell a fixed field by the
// argument's type at compile time.
#define VISIT_NAMED_FIXED_FIELD(id, name, Name, Type, ...) \
  visit(std::type_identity<L>{}, id, [](const L& v) { return v.name(); }, nullptr);
// Each field list is a macro that applies one of two macros to each of its rows: the first for
// fields with a setter, the second for fixed ones. Both expand to code that uses the name L, so
// each class has its own block with its own alias L, declared before the list is expanded. A new
// layout class needs a block here to be covered by the accessor test.
template <class Visit>
void forEachNamedField(Visit&& visit) {
  using Hardware::Raw128;  // a value type of the rows
  {
    using L = Hardware::VornMactCpuRequestRequest;
    VORN_MACT_CPU_REQUEST_REQUEST_FIELDS(VISIT_NAMED_FIELD, VISIT_NAMED_FIXED_FIELD)
  }
  {
    using L = Hardware::VornMactFlushDbRequest;
    VORN_MACT_FLUSH_DB_REQUEST_FIELDS(VISIT_NAMED_FIELD, VISIT_NAMED_FIXED_FIELD)
  }
  {
    using L = Hardware::VornMactAgeMachineCurrentIndex;
    VORN_MACT_AGE_MACHINE_CURRENT_INDEX_FIELDS(VISIT_NAMED_FIELD, VISIT_NAMED_FIXED_FIELD)
  }
  {
    using L = Hardware::VornMactEventFifoConfiguration;
    VORN_MACT_EVENT_FIFO_CONFIGURATION_FIELDS(VISIT_NAMED_FIELD, VISIT_NAMED_FIXED_FIELD)
  }
  {
    using L = Hardware::VornMactEventFifoHighThreshold;
    VORN_MACT_EVENT_FIFO_HIGH_THRESHOLD_FIELDS(VISIT_NAMED_FIELD, VISIT_NAMED_FIXED_FIELD)
  }
  {
    using L = Hardware::VornMactMngmntReqFluDbConfiguration;
    VORN_MACT_MNGMNT_REQ_FLU_DB_CONFIGURATION_FIELDS(VISIT_NAMED_FIELD, VISIT_NAMED_FIXED_FIELD)
  }
}
#undef VISIT_NAMED_FIELD
#undef VISIT_NAMED_FIXED_FIELD

// Runs each named accessor and its by-id counterpart on two views with equal bytes and compares
// stop text, value and buffer. The lengths lie just below and at one, five and eight words (3 and
// 4, 19 and 20, 31 and 32), where a view begins to hold a whole image.
TEST(VornMactLayout, NamedAccessorsActAsTheByIdOperationsOnEveryView) {
  // A view over the whole image of an accepted chip type and variant reaches its fields at
  // fixed places; every other view takes the checked path. Either way a named access stops
  // with the text of the by-id operation, or reads and writes the same bits.
  const Hardware::ChipType chipTypes[] = {0, 3, 4, 5, 6, 10, 259};
  const U16 lens[] = {0, 3, 4, 19, 20, 31, 32};
  forEachNamedField([&](auto layout, U32 id, auto get, auto set) {
    using L = typename decltype(layout)::type;
    using T = decltype(get(std::declval<const L&>()));
    // The 128-bit fields are left out because they have no by-id form to compare with.
    if constexpr (!std::is_same_v<T, Hardware::Raw128>) {
      SCOPED_TRACE(testing::Message() << LayoutTest::className<L>() << " field " << id);
      for (Hardware::ChipType chipType : chipTypes) {
        for (U8 variant : {0, 2}) {
          for (U16 len : lens) {
            SCOPED_TRACE(testing::Message() << "chip type " << chipType << " variant " << unsigned{variant}
                                            << " len " << len);
            std::array<U8, 40> scratch{};
            // A combination that the constructor itself refuses gives no view to test, so it is
            // tried on a scratch buffer first.
            if (stopText([&] { L(chipType, scratch.data(), len, false, variant); }) != "") continue;  // constructor's own check
            View<L> named(chipType, variant, len);
            View<L> byId(chipType, variant, len);
            // Gives neighbouring bytes different values, so that reading from a wrong place shows.
            // The cast keeps the low 8 bits: byte 5 is 90 + 185 = 275, stored as 19.
            for (std::size_t i = 0; i < named.buf.size(); ++i) named.buf[i] = byId.buf[i] = U8(0x5a + 37 * i);
            // Both results start at 0, so they also match when both reads stop before assigning.
            U64 got = 0;
            U64 want = 0;
            EXPECT_EQ(stopText([&] { got = get(named.view); }), stopText([&] { want = byId.view.getField64(id); }));
            EXPECT_EQ(got, want);
            // Must be if constexpr: with a fixed field, set is nullptr and the calls below would
            // not compile.
            if constexpr (!std::is_same_v<decltype(set), std::nullptr_t>) {
              const U64 largest = Hardware::VornMactLayout::largestOf(byId.view.fieldWidth(id));
              for (U64 value : {U64{0}, largest, largest + 1}) {
                // The named setter takes a T and cannot receive more, so the by-id call gets the
                // same cut value. For a 3-bit U8 field, largest + 1 is 8 and stops; for a 16-bit
                // U16 field it is 0x10000, which is cut to 0 and accepted.
                const T cut = static_cast<T>(value);
                EXPECT_EQ(stopText([&] { set(named.view, cut); }), stopText([&] { byId.view.setField64(id, cut); }))
                    << value;
                EXPECT_EQ(named.buf, byId.buf) << value;
              }
            }
          }
        }
      }
    }
  });
}

// The range check sees only what is left after the cut, so it does not catch every value that is
// too large. For the 3-bit command 0x107 becomes 7 and is stored, while for the one-bit drop flag
// 2 survives the cut and stops.
TEST(VornMactLayout, SetField64CutsTheValueToItsTypeBeforeTheRangeCheck) {
  struct Case {
    const char* name;
    U32 id;
    U64 value;
    const char* stop;
    U64 readBack;
  };
  const Case cases[] = {
      {"1-bit U8 field, 0x100 cut to 0", 98, 0x100, "", 0},
      {"1-bit U8 field, 2 out of range", 98, 2, "lemReqSaDropBit <= 0x1", 0},
      {"16-bit U16 field, high bits dropped", 86, 0x1a1a0, "", 0xa1a0},
      {"32-bit word, high half dropped", 102, 0xffffffff00000005, "", 5},
      {"3-bit U8 field, 0x107 cut to 7", 79, 0x107, "", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View<Hardware::VornMactCpuRequestRequest> v(5, 0, 20);
    EXPECT_EQ(stopText([&] { v.view.setField64(c.id, c.value); }), c.stop);
    EXPECT_EQ(v.view.getField64(c.id), c.readBack);
  }
}

TEST(VornMactLayout, GetField64ZeroExtendsTheGetter) {
  View<Hardware::VornMactCpuRequestRequest> v(3, 0, 20);
  // The value has its top bit set, so a sign-extending conversion would return ones in the upper
  // 48 bits.
  v.view.lemReqMffVsiIs(0xa1a0);
  EXPECT_EQ(v.view.getField64(86), 0xa1a0u);
  v.view.lemReqPayloadIs(0x3ffffffffff);
  EXPECT_EQ(v.view.getField64(88), 0x3ffffffffffu);
}

// The text is the same for chip type 6, which has no layout, so the stop does not depend on the
// chip type. The flush request is left out because it is a table and has entries.
TEST(VornMactLayout, EntriesOfARegisterAlwaysStops) {
  const std::string text = "0 && \"Number of entries does not make sense for registers\"";
  forEachLayout([&]<class L>() {
    if constexpr (!std::is_same_v<L, Hardware::VornMactFlushDbRequest>) {
      SCOPED_TRACE(LayoutTest::className<L>());
      for (Hardware::ChipType chipType : {3, 5, 6}) {
        View<L> v(chipType, 0);
        EXPECT_EQ(stopText([&] { v.view.entries(); }), text);
        EXPECT_EQ(stopText([&] { L::entries(chipType, 0); }), text);
      }
    }
  });
}

// Widths are in 32-bit words. Chip types 5 and 10 are used because two of these registers do not
// exist on chip types 3 and 4. Asking a register for its table width stops instead of returning 0.
TEST(VornMactLayout, RegisterGeometry) {
  forEachLayout([]<class L>() {
    if constexpr (!std::is_same_v<L, Hardware::VornMactFlushDbRequest>) {
      SCOPED_TRACE(LayoutTest::className<L>());
      const U16 words = std::is_same_v<L, Hardware::VornMactCpuRequestRequest> ? 5 : 1;
      for (Hardware::ChipType chipType : {5, 10}) {
        View<L> v(chipType, 0);
        EXPECT_EQ(v.view.width(), words);
        EXPECT_EQ(L::regWidth(chipType, 0), words);
        EXPECT_EQ(v.view.arrayElements(), 1u);
        EXPECT_FALSE(v.view.isTable());
        EXPECT_EQ(stopText([&] { v.view.tableWidth(); }), "isTable()");
      }
    }
  });
}

TEST(VornMactLayout, SchanAddressOfEveryLayoutAndChipType) {
  struct Case {
    const char* layout;
    // A plain function pointer fits because these are static functions. Its type also selects the
    // static overload over the member function of the same name.
    bool (*address)(U32, U8, U32&, U8&, U8&, U16, U32, U16);
    std::array<U32, 11> byChipType;  // 0: none
  };
  // An address of 0 marks a chip type without the layout, which works as long as no layout has its
  // base at 0. The index is the chip type itself.
  const Case cases[] = {
      {"cpu request", &Hardware::VornMactCpuRequestRequest::getSchanAddress,
       {0, 0, 0, 0x21b, 0x21b, 0x225, 0, 0x225, 0x21a, 0x21a, 0x225}},
      {"flush db", &Hardware::VornMactFlushDbRequest::getSchanAddress,
       {0, 0, 0, 0x3c0000, 0x3c0000, 0xea10000, 0, 0xea10000, 0xeb10000, 0xeb10000, 0xea10000}},
      {"age index", &Hardware::VornMactAgeMachineCurrentIndex::getSchanAddress,
       {0, 0, 0, 0x228, 0x228, 0x232, 0, 0x232, 0x227, 0x227, 0x232}},
      {"event fifo", &Hardware::VornMactEventFifoConfiguration::getSchanAddress,
       {0, 0, 0, 0x23c, 0x23c, 0x24b, 0, 0x24b, 0x23b, 0x23b, 0x24b}},
      {"high threshold", &Hardware::VornMactEventFifoHighThreshold::getSchanAddress,
       {0, 0, 0, 0, 0, 0x24c, 0, 0x24c, 0x23c, 0x23c, 0x24c}},
      {"mngmnt", &Hardware::VornMactMngmntReqFluDbConfiguration::getSchanAddress,
       {0, 0, 0, 0, 0, 0x289, 0, 0x289, 0x289, 0x289, 0x289}},
  };
  const std::array<U8, 11> block{0, 0, 0, 52, 52, 64, 0, 64, 64, 64, 71};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    for (U32 chipType = 0; chipType <= 12; ++chipType) {
      SCOPED_TRACE(chipType);
      // The outputs start at 1, which differs from each expected result, aux being 0 on success.
      // An output left alone can so be told from one that was written.
      U32 address = 1;
      U8 aux = 1, blk = 1;
      // The bound must be tested first: the loop runs to 12 but the arrays end at index 10.
      const bool has = chipType <= 10 && c.byChipType[chipType] != 0;
      EXPECT_EQ(c.address(chipType, 0, address, aux, blk, 0, 0, 0), has);
      EXPECT_EQ(address, has ? c.byChipType[chipType] : 1);
      EXPECT_EQ(aux, has ? 0 : 1);
      EXPECT_EQ(blk, has ? block[chipType] : 1);
    }
  }
}

TEST(VornMactLayout, SchanAddressChecksItsArgumentsInOrder) {
  // Entry, array index, then (after the address is written) the identifier.
  U32 address = 0;
  U8 aux = 5, block = 5;
  using Cpu = Hardware::VornMactCpuRequestRequest;
  using Flush = Hardware::VornMactFlushDbRequest;
  EXPECT_EQ(stopText([&] { Cpu::getSchanAddress(5, 0, address, aux, block, 0, 1, 0); }), "tableEntry == 0");
  // With all three arguments wrong, the entry is the one reported.
  EXPECT_EQ(stopText([&] { Cpu::getSchanAddress(5, 0, address, aux, block, 1, 1, 1); }), "tableEntry == 0");
  EXPECT_EQ(stopText([&] { Cpu::getSchanAddress(5, 0, address, aux, block, 1, 0, 1); }), "arrayIndex == 0");
  EXPECT_EQ(address, 0u);
  // The identifier is checked last, after the address has been stored but before the block. A
  // caller that survives this stop would hold a new address, 0x225, together with its old block,
  // 5.
  EXPECT_EQ(stopText([&] { Cpu::getSchanAddress(5, 0, address, aux, block, 1, 0, 0); }), "identifier < 1");
  EXPECT_EQ(address, 0x225u);
  EXPECT_EQ(block, 5);
  // Entry 8 is one past the last of the table's 8 entries. The flush request words its identifier
  // check as "identifier <= 0", the registers as "identifier < 1", so the two texts cannot be
  // swapped.
  EXPECT_EQ(stopText([&] { Flush::getSchanAddress(8, 0, address, aux, block, 0, 8, 0); }), "tableEntry < 8");
  EXPECT_EQ(stopText([&] { Flush::getSchanAddress(8, 0, address, aux, block, 0, 7, 1); }), "arrayIndex == 0");
  EXPECT_EQ(stopText([&] { Flush::getSchanAddress(8, 0, address, aux, block, 1, 7, 0); }), "identifier <= 0");
  EXPECT_EQ(stopText([&] { Hardware::VornMactEventFifoHighThreshold::getSchanAddress(5, 0, address, aux, block, 1,
                                                                                       0, 0); }),
            "identifier < 1");
}

// Only asks that these calls stop, not with which text.
TEST(VornMactLayout, UnsupportedOperationsOfTheBaseStop) {
  View<Hardware::VornMactCpuRequestRequest> v(3, 0);
  View<Hardware::VornMactCpuRequestRequest> w(3, 0);
  EXPECT_NE(stopText([&] { v.view.sdkDefinedId(); }), "");
  EXPECT_NE(stopText([&] { v.view.compareTo(w.view); }), "");
}

TEST(VornMactLayout, TraceLinesNameTheOperationAndTheView) {
  View<Hardware::VornMactCpuRequestRequest> v(5, 0, 20);
  {
    // Field access traces at level 8, setField64 at level 0.
    Qor::TraceCapture capture("VornMactMetaInfo", 7);
    v.view.lemReqPayloadIs(3);
    v.view.getField64(88);
    v.view.setField64(86, 100);
    // ASSERT ends the test on a wrong count, since indexing into an empty list would be undefined.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "void Hardware::VornMactCpuRequestRequest::setField64(U32, U64) chipType: 5 variant: 0");
  }
  Qor::TraceCapture capture("VornMactMetaInfo", 8);
  // Each call must give exactly one line, so the read by id may not add a second one for the named
  // getter. Its line carries the field id, which the setField64 line above does not.
  v.view.getField64(88);
  v.view.isLemReqPayloadValid();
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0], "U64 Hardware::VornMactCpuRequestRequest::getField64(U32) const chipType: 5 variant: 0 chipField: 88");
  EXPECT_EQ(capture.lines()[1], "bool Hardware::VornMactCpuRequestRequest::isLemReqPayloadValid() const chipType: 5 variant: 0");
}

}  // namespace
