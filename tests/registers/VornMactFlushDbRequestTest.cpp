/*
 * Pins where each part of the flush request lies, how its fields overlap, and which lengths,
 * values and table entries are accepted. The request holds a compare part followed by an action
 * part, with four payload-sized fields among them. Each of these is 43 bits wide on chip type 3
 * and 45 on chip type 5, so everything after the first one shifts between the two layouts. The
 * tests write through a view and read back raw words or overlapping fields, or compare the text of
 * the check that stopped a call.
 */
#include "registers/VornMactFlushDbRequest.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/registers/LayoutTestSupport.h"

namespace {

using Hardware::VornMactFlushDbRequest;
using LayoutTest::stopText;
using View = LayoutTest::View<VornMactFlushDbRequest>;

// Apart from flushDbReqWord6, which overlaps the others, the parts follow one another without
// gaps. Four payload fields that grow by 2 bits each push the last bit from 217 to 217 + 8 = 225.
// That takes the request from seven words into an eighth.
TEST(VornMactFlushDbRequest, PartsOfTheRequestCoverTheirBitRanges) {
  struct Case {
    const char* name;
    U32 id;
    U16 first3, last3;  // chip types 3 and 4
    U16 first5, last5;  // chip types 5 to 10
  };
  const Case cases[] = {
      {"compareValid", 38, 0, 0, 0, 0},
      {"compareKeyDataLocation", 15, 1, 1, 1, 1},
      {"compareKey20Data", 10, 2, 21, 2, 21},
      {"compareKey20Mask", 11, 22, 41, 22, 41},
      {"comparePayloadData", 16, 42, 84, 42, 86},
      {"comparePayloadMask", 27, 85, 127, 87, 131},
      {"compareAccessedData", 8, 128, 128, 132, 132},
      {"compareAccessedMask", 9, 129, 129, 133, 133},
      {"actionDrop", 0, 130, 130, 134, 134},
      {"actionTransplantPayloadData", 2, 131, 173, 135, 179},
      {"actionTransplantPayloadMask", 5, 174, 216, 180, 224},
      {"actionTransplantAccessedClear", 1, 217, 217, 225, 225},
      {"flushDbReqWord6", 46, 192, 223, 192, 223},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View three(3, 0);
    View five(5, 0);
    EXPECT_EQ(three.view.fieldOffset(c.id), c.first3);
    EXPECT_EQ(three.view.fieldOffset(c.id) + three.view.fieldWidth(c.id) - 1, c.last3);
    EXPECT_EQ(five.view.fieldOffset(c.id), c.first5);
    EXPECT_EQ(five.view.fieldOffset(c.id) + five.view.fieldWidth(c.id) - 1, c.last5);
  }
}

// The same name can mean other bits in another part: the mark bit is payload bit 23 in the compare
// fields and 22 in the transplant fields. The destination id has 14 bits in the data but 19 in the
// mask, where it also covers the LAG, FEC and system port bits.
TEST(VornMactFlushDbRequest, PayloadSubFieldsSitAtTheirPayloadBits) {
  struct Case {
    const char* name;
    U32 id;
    U32 payloadId;
    U16 bit3, bit5;
    U16 width;
  };
  const Case cases[] = {
      {"comparePayloadDataDestId", 17, 16, 0, 0, 14},
      {"comparePayloadDataHwLagBits", 20, 16, 14, 14, 2},
      {"comparePayloadDataSysportBit", 26, 16, 18, 16, 1},
      {"comparePayloadDataFecBit", 19, 16, 17, 17, 1},
      {"comparePayloadDataPollBit", 23, 16, 19, 19, 1},
      {"comparePayloadDataSweepBit", 24, 16, 22, 22, 1},
      {"comparePayloadDataMarkBit", 21, 16, 23, 23, 1},
      {"comparePayloadDataSwProgrammedBit", 25, 16, 23, 23, 1},
      {"comparePayloadDataMcastBit", 22, 16, 40, 42, 1},
      {"comparePayloadDataDynamicBit", 18, 16, 42, 44, 1},
      {"comparePayloadMaskDestId", 28, 27, 0, 0, 19},
      {"comparePayloadMaskHwLagBits", 31, 27, 14, 14, 2},
      {"comparePayloadMaskSysportBit", 37, 27, 18, 16, 1},
      {"comparePayloadMaskFecBit", 30, 27, 17, 17, 1},
      {"comparePayloadMaskPollBit", 34, 27, 19, 19, 1},
      {"comparePayloadMaskSweepBit", 35, 27, 22, 22, 1},
      {"comparePayloadMaskMarkBit", 32, 27, 23, 23, 1},
      {"comparePayloadMaskSwProgrammedBit", 36, 27, 23, 23, 1},
      {"comparePayloadMaskMcastBit", 33, 27, 40, 42, 1},
      {"comparePayloadMaskDynamicBit", 29, 27, 42, 44, 1},
      {"actionTransplantPayloadDataPollBit", 4, 2, 19, 19, 1},
      {"actionTransplantPayloadDataMarkBit", 3, 2, 22, 22, 1},
      {"actionTransplantPayloadMaskPollBit", 7, 5, 19, 19, 1},
      {"actionTransplantPayloadMaskMarkBit", 6, 5, 22, 22, 1},
  };
  View three(3, 0);
  View five(5, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(three.view.fieldOffset(c.id) - three.view.fieldOffset(c.payloadId), c.bit3);
    EXPECT_EQ(five.view.fieldOffset(c.id) - five.view.fieldOffset(c.payloadId), c.bit5);
    EXPECT_EQ(three.view.fieldWidth(c.id), c.width);
    EXPECT_EQ(five.view.fieldWidth(c.id), c.width);
  }
}

TEST(VornMactFlushDbRequest, OverlappingFieldsShareTheirBits) {
  View v(3, 0);
  // The VLAN id is the low 16 bits of the key data, which starts at bit 2 of the request; hence
  // the shift by 2 in word 0.
  v.view.compareKey20VlanIdIs(0xffff);
  EXPECT_EQ(v.view.compareKey20Data(), 0xffffu);
  EXPECT_EQ(LayoutTest::words(v.buf)[0], 0xffffu << 2);
  v.view.comparePayloadDataMarkBitIs(1);
  EXPECT_EQ(v.view.comparePayloadDataSwProgrammedBit(), 1);
  v.view.comparePayloadDataSwProgrammedBitIs(0);
  EXPECT_EQ(v.view.comparePayloadDataMarkBit(), 0);
}

TEST(VornMactFlushDbRequest, SystemPortBitMovesFromBit60ToBit58) {
  View three(3, 0);
  // The payload data starts at bit 42 on both chip types, so its bits 18 and 16 land on 60 and 58.
  three.view.comparePayloadDataSysportBitIs(1);
  EXPECT_EQ(LayoutTest::words(three.buf)[1], 1u << (60 - 32));
  View five(5, 0);
  five.view.comparePayloadDataSysportBitIs(1);
  EXPECT_EQ(LayoutTest::words(five.buf)[1], 1u << (58 - 32));
  // On chip type 5 bit 60 is payload bit 18, which no sub-field names.
  View other(5, 0);
  other.view.comparePayloadDataIs(U64{1} << 18);
  for (U32 id : {17, 18, 19, 20, 21, 22, 23, 24, 25, 26}) EXPECT_EQ(other.view.getField64(id), 0u) << id;
}

// Each row gives chip type, field id, value, buffer length and expected stop text. 0x100 passes
// for the one-bit actionDrop, though 2 does not, since the value is first cut to 8 bits. The same
// field is bit 130 on chip type 3, in byte 16, so it needs 17 bytes.
TEST(VornMactFlushDbRequest, RangeAndLengthChecks) {
  const LayoutTest::SetFieldCase cases[] = {
      {3, 0, 2, 32, "actionDrop <= 0x1"},
      {3, 0, 0x100, 32, ""},
      {5, 17, 0x4000, 32, "comparePayloadDataDestId <= 0x3fff"},
      {5, 28, 0x80000, 32, "comparePayloadMaskDestId <= 0x7ffff"},
      {3, 10, 0x100000, 32, "compareKey20Data <= 0xfffff"},
      {3, 2, U64{1} << 43, 32, "actionTransplantPayloadData <= 0x7ffffffffff"},
      {5, 2, U64{1} << 45, 32, "actionTransplantPayloadData <= 0x1fffffffffff"},
      {5, 2, (U64{1} << 45) - 1, 32, ""},
      {3, 12, 0xffff, 32, ""},
      {3, 0, 1, 16, "len_ >= 17"},
      {3, 0, 1, 17, ""},
      {5, 10, 1, 2, "len_ >= 3"},
  };
  LayoutTest::expectSetFieldStops<VornMactFlushDbRequest>(cases);
}

TEST(VornMactFlushDbRequest, PayloadMaskOfAllOnesFitsItsWidth) {
  // The traversal commands write the whole payload mask as fieldWidth ones.
  for (Hardware::ChipType chipType : {3, 5}) {
    View v(chipType, 0, 52);
    const U16 width = v.view.fieldWidth(27);
    v.view.comparePayloadMaskIs((U64{1} << width) - 1);
    EXPECT_EQ(v.view.comparePayloadMaskDynamicBit(), 1);
    EXPECT_EQ(v.view.comparePayloadMaskDestId(), 0x7ffffu);
    // The bit right after the mask must stay 0, or the mask would have spilled over.
    EXPECT_EQ(v.view.compareAccessedData(), 0);
  }
}

// Twenty-eight bytes end at bit 223. On chip type 5 the transplant mask (id 5) ends at 224 and the
// accessed-clear bit (id 1) is 225, so both need a 29th byte. Reading the whole image takes 32
// bytes on either layout.
TEST(VornMactFlushDbRequest, BufferLengthsThatServeEveryField) {
  struct Case {
    Hardware::ChipType chipType;
    U16 len;
    std::set<U32> short_;  // ids that stop with "len_ >= 29"
  };
  const Case cases[] = {
      {3, 28, {}},
      {4, 28, {}},
      {5, 28, {1, 5}},
      {10, 28, {1, 5}},
      {5, 29, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chipType << " " << c.len);
    View v(c.chipType, 0, c.len);
    for (const auto& f : Hardware::VornMactLayout::FlushDbRequestTable::kFields) {
      EXPECT_EQ(stopText([&] { v.view.getField64(f.id); }), c.short_.count(f.id) ? "len_ >= 29" : "") << f.name;
    }
    EXPECT_EQ(stopText([&] { v.view.getAllFields(); }), "len_ >= 32");
  }
}

// Chip type 3 keeps seven full words, bits 218 to 223 included, and clears the eighth. Chip type 5
// keeps just bits 224 and 225 of it, hence 0x3.
TEST(VornMactFlushDbRequest, GetAllFieldsMasksToTheRequestBits) {
  View three(3, 0);
  three.buf.fill(0xff);
  EXPECT_EQ(three.view.getAllFields(), (Hardware::Raw256{{~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, 0}}));
  View five(5, 0);
  five.buf.fill(0xff);
  EXPECT_EQ(five.view.getAllFields(), (Hardware::Raw256{{~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, 0x3}}));
}

// Widths count 32-bit words: 218 bits need 7 and 226 bits need 8. Variant 3 is accepted on chip
// type 4, whereas chip type 5 stops on variant 1.
TEST(VornMactFlushDbRequest, TableGeometry) {
  struct Case {
    Hardware::ChipType chipType;
    U8 variant;
    U16 width;
  };
  const Case cases[] = {{3, 0, 7}, {4, 3, 7}, {5, 0, 8}, {8, 0, 8}, {10, 0, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chipType);
    View v(c.chipType, c.variant);
    EXPECT_TRUE(v.view.isTable());
    EXPECT_EQ(v.view.width(), c.width);
    EXPECT_EQ(v.view.tableWidth(), c.width);
    EXPECT_EQ(VornMactFlushDbRequest::tableWidth(c.chipType, c.variant), c.width);
    EXPECT_EQ(v.view.entries(), 8u);
    EXPECT_EQ(v.view.index_min(), 0u);
    EXPECT_EQ(v.view.arrayElements(), 1u);
  }
  EXPECT_EQ(stopText([] { VornMactFlushDbRequest::index_min(5, 1); }), "variant == 0");
  EXPECT_EQ(stopText([] { VornMactFlushDbRequest::entries(6, 0); }), "0");
}

// The last three arguments are identifier, table entry and array index, and the entry is added to
// the chip type's base address. The member form takes chip type and variant from the view.
TEST(VornMactFlushDbRequest, AddressOfAnEntryAddsItsIndex) {
  U32 address = 0;
  U8 aux = 1, block = 0;
  EXPECT_TRUE(VornMactFlushDbRequest::getSchanAddress(8, 0, address, aux, block, 0, 7, 0));
  EXPECT_EQ(address, 0xeb10000u + 7);
  EXPECT_EQ(aux, 0);
  EXPECT_EQ(block, 64);
  View v(3, 5);
  EXPECT_TRUE(v.view.getSchanAddress(address, aux, block, 0, 2, 0));
  EXPECT_EQ(address, 0x3c0002u);
  EXPECT_EQ(block, 52);
}

}  // namespace
