/*
 * Writes fields through a view over a byte buffer, then compares the raw 32-bit words, other
 * fields that cover the same bits, or the text of the check that stopped the call. An empty stop
 * text means that the call went through. Chip types 3 and 5 stand for the two bit layouts in most
 * tests, as the payload and what follows it sit at different bits on them. Many fields overlap, so
 * the order of writes matters: a later write replaces the bits it shares with an earlier one.
 */
#include "registers/VornMactCpuRequestRequest.h"

#include <gtest/gtest.h>

#include <span>

#include "platform/ovix/EthAddr.h"
#include "tests/registers/LayoutTestSupport.h"

namespace {

using Hardware::VornMactCpuRequestRequest;
using LayoutTest::stopText;
using View = LayoutTest::View<VornMactCpuRequestRequest>;

// An insert record of MAC 00:1c:73:aa:bb:cc on VLAN 100 to LAG destination 0xc005, built as
// the insert command builds it: a first view writes key, command, payload, the payload's flag
// bits and the self bit; a second view over the same 28-byte data area adds the dynamic bit,
// the age status and the software-programmed bit.
std::array<U8, 28> insertRecord(Hardware::ChipType chipType) {
  // The setters fill in only their own bits, so the zeros of the expected images come from here.
  // The request takes five of the seven words, and the last two must stay 0.
  std::array<U8, 28> data{};
  const Ovix::EthAddr mac(0x00, 0x1c, 0x73, 0xaa, 0xbb, 0xcc);
  VornMactCpuRequestRequest first(chipType, data.data(), 28, false, 0);
  first.lemReqMffIsKeyIs(1);
  first.lemReqMffMacAddrWord2Is(mac.word(2));
  first.lemReqMffMacAddrWord1Is(mac.word(1));
  first.lemReqMffMacAddrWord0Is(mac.word(0));
  first.lemReqMffVsiIs(100);
  first.lemReqCommandIs(1);
  // Must come before the payload flags, which it would erase. 0xc005 already has payload bits 14
  // and 15 set, so writing 3 to the LAG bits changes nothing, while the system port adds bit 18 on
  // chip type 3 or bit 16 on chip type 5.
  first.lemReqPayloadIs(0xc005);
  first.lemReqPayloadHwLagBitsIs(3);
  first.lemReqPayloadSysportBitIs(1);
  first.lemReqSelfIs(1);
  // Finds the first view's bits in the shared bytes and must leave them as they are.
  VornMactCpuRequestRequest second(chipType, data.data(), 28, false, 0);
  second.lemReqPayloadIsDynamicIs(1);
  // 6 is binary 110: the field starts at bit 130 on chip type 3, so bits 131 and 132 are set and
  // 130 stays 0.
  second.lemReqAgePayloadAgeStatusIs(6);
  second.lemReqPayloadSwProgrammedBitIs(1);
  return data;
}

// Pins the exact words. In word 0 the low MAC bytes 0x73aabbcc move up one bit past the key flag,
// giving 0xe7557798, and the flag makes it 0xe7557799. In word 1 VLAN 100 starts at bit 49, so it
// adds 100 << 17 = 0x00c80000 to the 0x38 left from the MAC.
TEST(VornMactCpuRequestRequest, InsertRecordGoldenImages) {
  struct Case {
    Hardware::ChipType chipType;
    std::array<U32, 7> words;
  };
  // Bits set, chip type 3: key flag 0, MAC 1-48, VSI 49-64, command 76, payload 87 + {0, 2, 14,
  // 15}, system port 105, software programmed 110, dynamic 129, age status 131-132, self 135.
  // Chip type 5: command 82, payload 93 + {0, 2, 14, 15}, system port 109, software programmed
  // 116, dynamic 137, age status 139-140, self 144.
  const Case cases[] = {
      {3, {0xe7557799, 0x00c80038, 0x02801000, 0x00004260, 0x0000009a, 0, 0}},
      {4, {0xe7557799, 0x00c80038, 0x02801000, 0x00004260, 0x0000009a, 0, 0}},
      {5, {0xe7557799, 0x00c80038, 0xa0040000, 0x00103800, 0x00011a00, 0, 0}},
      {10, {0xe7557799, 0x00c80038, 0xa0040000, 0x00103800, 0x00011a00, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chipType);
    EXPECT_EQ(LayoutTest::words(insertRecord(c.chipType)), c.words);
  }
}

TEST(VornMactCpuRequestRequest, PayloadIsWrittenBeforeItsFlags) {
  // The payload setter rewrites every payload bit, flags included: flags written first are lost.
  for (Hardware::ChipType chipType : {3, 5}) {
    SCOPED_TRACE(chipType);
    View flagsFirst(chipType, 0, 20);
    flagsFirst.view.lemReqSaDropBitIs(1);
    flagsFirst.view.lemReqPayloadFecBitIs(1);
    // 1933 is 0x78d, with nothing above bit 10, so it stores 0 in both flags: payload bit 17, and
    // bit 41 or 43 depending on the chip type.
    flagsFirst.view.lemReqPayloadIs(1933);
    EXPECT_EQ(flagsFirst.view.lemReqSaDropBit(), 0);
    EXPECT_EQ(flagsFirst.view.lemReqPayloadFecBit(), 0);

    View payloadFirst(chipType, 0, 20);
    payloadFirst.view.lemReqPayloadIs(1933);
    payloadFirst.view.lemReqSaDropBitIs(1);
    payloadFirst.view.lemReqPayloadFecBitIs(1);
    EXPECT_EQ(payloadFirst.view.lemReqSaDropBit(), 1);
    EXPECT_EQ(payloadFirst.view.lemReqPayloadFecBit(), 1);
    // The mask drops the two flags, which the payload getter returns as part of its value.
    EXPECT_EQ(payloadFirst.view.lemReqPayload() & 0x3fff, 1933u);
  }
}

TEST(VornMactCpuRequestRequest, DynamicBitIsInsideThePayloadFromChipType5On) {
  // Chip type 3: bit 129, just after the payload (87-128) and the last bit of mactReqPayload.
  View three(3, 0, 20);
  three.view.lemReqPayloadIsDynamicIs(1);
  // The 42-bit payload ends at bit 128, so clearing it spares bit 129. mactReqPayload is one bit
  // wider and sees that bit as its bit 42 (87 + 42 = 129).
  three.view.lemReqPayloadIs(0);
  EXPECT_EQ(three.view.lemReqPayloadIsDynamic(), 1);
  EXPECT_EQ(three.view.mactReqPayload(), U64{1} << 42);
  // Chip type 5: bit 137, the payload's last bit (payload bit 44).
  View five(5, 0, 20);
  five.view.lemReqPayloadIs(U64{1} << 44);
  EXPECT_EQ(five.view.lemReqPayloadIsDynamic(), 1);
  EXPECT_EQ(LayoutTest::words(five.buf)[4], 1u << (137 - 128));
  five.view.lemReqPayloadIs(0);
  EXPECT_EQ(five.view.lemReqPayloadIsDynamic(), 0);
}

// Positions are relative to the payload start, 87 on chip type 3 and 93 on chip type 5. The system
// port bit is thus 87 + 18 = 105 or 93 + 16 = 109. Position 42 of the dynamic bit on chip type 3
// is one past the payload's last bit, 41.
TEST(VornMactCpuRequestRequest, PayloadFlagBitsSitAtTheirPayloadBits) {
  struct Case {
    const char* name;
    U32 id;
    U16 bitOn3;  // bit of the payload on chip types 3 and 4
    U16 bitOn5;  // on chip types 5 to 10
    U16 width;
  };
  const Case cases[] = {
      {"lemReqPayloadHwLagBits", 90, 14, 14, 2}, {"lemReqPayloadSysportBit", 94, 18, 16, 1},
      {"lemReqPayloadFecBit", 89, 17, 17, 1},    {"lemReqPayloadPolledBit", 92, 19, 19, 1},
      {"lemReqPayloadSwProgrammedBit", 93, 23, 23, 1}, {"lemReqSaDropBit", 98, 41, 43, 1},
      {"lemReqPayloadIsDynamic", 91, 42, 44, 1},
  };
  View three(3, 0);
  View five(5, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(three.view.fieldOffset(c.id) - three.view.lemReqPayloadOffset(), c.bitOn3);
    EXPECT_EQ(five.view.fieldOffset(c.id) - five.view.lemReqPayloadOffset(), c.bitOn5);
    EXPECT_EQ(three.view.fieldWidth(c.id), c.width);
    EXPECT_EQ(five.view.fieldWidth(c.id), c.width);
  }
}

TEST(VornMactCpuRequestRequest, ChipGroupFieldsNameTheBitsOfTheCommonFields) {
  // A mactReq field (chip types 3, 4) or largeEmReq field (5 to 10) covers the bits of the
  // lemReq field whose name ends like its own, except the two noted.
  struct Case {
    const char* name;
    U32 id;
    U32 sameAsId;
    // Width of the group's field minus that of the common one: 1 for mactReqPayload, which takes
    // in the dynamic bit (43 against 42), and -1 for the two-bit mactReq age status.
    int widthDiff;
  };
  const Case onThree[] = {
      {"mactReqCommand", 119, 79, 0},      {"mactReqMffIsKey", 121, 80, 0},      {"mactReqMffVsi", 125, 86, 0},
      {"mactReqMffMac", 123, 81, 0},       {"mactReqPartOfLag", 126, 87, 0},     {"mactReqPayload", 127, 88, 1},
      {"mactReqPayloadIsDynamic", 128, 91, 0}, {"mactReqQualifier", 129, 95, 0}, {"mactReqReason", 130, 96, 0},
      {"mactReqReserved", 131, 97, 0},     {"mactReqSelf", 132, 99, 0},          {"mactReqStamp", 133, 100, 0},
      {"mactReqSuccess", 134, 101, 0},     {"mactReqAgePayloadAgeStatus", 117, 78, -1},
      {"mactReqAgePayload", 116, 78, 0},
  };
  const Case onFive[] = {
      {"largeEmReqCommand", 62, 79, 0},     {"largeEmReqMffIsKey", 64, 80, 0},   {"largeEmReqMffVsi", 68, 86, 0},
      {"largeEmReqMffMac", 66, 81, 0},      {"largeEmReqPartOfLag", 69, 87, 0},  {"largeEmReqPayload", 70, 88, 0},
      {"largeEmReqPayloadIsDynamic", 71, 91, 0}, {"largeEmReqQualifier", 72, 95, 0}, {"largeEmReqReason", 73, 96, 0},
      {"largeEmReqReserved", 74, 97, 0},    {"largeEmReqSelf", 75, 99, 0},       {"largeEmReqStamp", 76, 100, 0},
      {"largeEmReqSuccess", 77, 101, 0},    {"largeEmReqAgePayloadAgeStatus", 60, 78, 0},
      {"largeEmReqAgePayload", 59, 78, 0},
  };
  const std::pair<Hardware::ChipType, std::span<const Case>> groups[] = {{3, onThree}, {5, onFive}};
  for (auto [chipType, cases] : groups) {
    View v(chipType, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(v.view.fieldOffset(c.id), v.view.fieldOffset(c.sameAsId));
      EXPECT_EQ(v.view.fieldWidth(c.id), v.view.fieldWidth(c.sameAsId) + c.widthDiff);
    }
  }
  // The whole key after the key flag, to the end of the key's reserved bits after the VSI.
  View three(3, 0);
  // The key fills bits 1 to 74: 48 of MAC, 16 of VSI and 10 reserved, so its end is 75. Chip type
  // 5 has 16 reserved bits, which moves the end to 81.
  EXPECT_EQ(three.view.mactReqMffOffset(), 1);
  EXPECT_EQ(three.view.mactReqMffKeyLen(), 74);
  EXPECT_EQ(three.view.mactReqMffReservedOffset() + three.view.mactReqMffReservedLen(), 75);
  EXPECT_EQ(three.view.mactReqAgePayloadRefreshedByDspOffset(), 132);
  View five(5, 0);
  EXPECT_EQ(five.view.largeEmReqMffLen(), 80);
  EXPECT_EQ(five.view.largeEmReqMffKeyOffset(), 1);
  EXPECT_EQ(five.view.largeEmReqMffReservedOffset() + five.view.largeEmReqMffReservedLen(), 81);
  EXPECT_EQ(five.view.largeEmReqAgePayloadRefreshedByDspOffset(), 141);
}

// The 48-bit field must hold the first octet in its highest byte, whatever the chip type. The
// octet 0x02 is not zero, so a lost top byte would show.
TEST(VornMactCpuRequestRequest, MacWordsReadBackAsTheMacAddress) {
  const Ovix::EthAddr mac(0x02, 0x1c, 0x73, 0xaa, 0xbb, 0xcc);
  for (Hardware::ChipType chipType : LayoutTest::kSupportedChipTypes) {
    SCOPED_TRACE(chipType);
    View v(chipType, 0, 20);
    v.view.lemReqMffMacAddrWord2Is(mac.word(2));
    v.view.lemReqMffMacAddrWord1Is(mac.word(1));
    v.view.lemReqMffMacAddrWord0Is(mac.word(0));
    EXPECT_EQ(v.view.lemReqMffMacAddress(), 0x021c73aabbccu);
    EXPECT_EQ(Ovix::EthAddr::fromWords(v.view.lemReqMffMacAddrWord0(), v.view.lemReqMffMacAddrWord1(),
                                       v.view.lemReqMffMacAddrWord2()),
              mac);
  }
}

TEST(VornMactCpuRequestRequest, AgeStatusIsThreeBitsTheOldGroupReadsTwo) {
  View v(3, 0, 20);
  v.view.lemReqAgePayloadAgeStatusIs(7);
  EXPECT_EQ(v.view.mactReqAgePayloadAgeStatus(), 3);
  EXPECT_EQ(v.view.mactReqAgePayload(), 7);
  for (Hardware::ChipType chipType : LayoutTest::kSupportedChipTypes) EXPECT_EQ(View(chipType, 0).view.lemReqAgePayloadAgeStatusLen(), 3);
}

// The keys have 74 or 80 bits and cannot pass through a U64. Reading by id stops with "false"
// where the chip type has the field and with "0" where it does not; writing by id stops with
// "false" in both cases.
TEST(VornMactCpuRequestRequest, WideKeyFieldsAreReachedByNameOnly) {
  struct Case {
    Hardware::ChipType chipType;
    U32 id;
    const char* get;
  };
  const Case cases[] = {
      {5, 63, "false"}, {5, 65, "false"}, {3, 63, "0"},     {3, 65, "0"},
      {3, 120, "false"}, {3, 122, "false"}, {5, 120, "0"}, {5, 122, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chipType << " " << c.id);
    View v(c.chipType, 0);
    EXPECT_EQ(stopText([&] { v.view.getField64(c.id); }), c.get);
    EXPECT_EQ(stopText([&] { v.view.setField64(c.id, 0); }), "false");
  }
  // By name: the 80-bit key of chip type 5 round-trips whole, bits above its width dropped.
  View v(5, 0, 20);
  // The lowest word comes first, so 80 bits keep the low half of the third word and nothing of the
  // fourth. MAC, VSI and reserved bits then read as slices of the key: bits 0-47, 48-63 and 64-79.
  v.view.largeEmReqMffIs(Hardware::Raw128{{0xffffffff, 0x12345678, 0xffffffff, 0xffffffff}});
  EXPECT_EQ(v.view.largeEmReqMffKey(), (Hardware::Raw128{{0xffffffff, 0x12345678, 0xffff, 0}}));
  EXPECT_EQ(v.view.lemReqMffIsKey(), 0);
  EXPECT_EQ(v.view.lemReqPartOfLag(), 0);
  EXPECT_EQ(v.view.lemReqMffMacAddress(), 0x5678ffffffffu);
  EXPECT_EQ(v.view.lemReqMffVsi(), 0x1234);
  EXPECT_EQ(v.view.largeEmReqMffReserved(), 0xffff);
}

// The limit is the largest value of the field's width on the chip type at hand, so one id can have
// two limits: unusedChunk has 22 bits on chip type 3 and 13 on chip type 5.
TEST(VornMactCpuRequestRequest, RangeChecksNameTheFieldAndItsLargestValue) {
  struct Case {
    Hardware::ChipType chipType;
    U32 id;
    U64 value;
    const char* stop;
  };
  const Case cases[] = {
      {5, 79, 8, "lemReqCommand <= 0x7"},
      {5, 79, 7, ""},
      {3, 90, 4, "lemReqPayloadHwLagBits <= 0x3"},
      {3, 81, U64{1} << 48, "lemReqMffMacAddress <= 0xffffffffffff"},
      {3, 88, U64{1} << 42, "lemReqPayload <= 0x3ffffffffff"},
      {4, 88, (U64{1} << 42) - 1, ""},
      {5, 88, U64{1} << 45, "lemReqPayload <= 0x1fffffffffff"},
      {3, 135, 0x400000, "unusedChunk <= 0x3fffff"},
      {5, 135, 0x2000, "unusedChunk <= 0x1fff"},
      {3, 124, 0x400, "mactReqMffReserved <= 0x3ff"},
      {5, 99, 2, "lemReqSelf <= 0x1"},
      {3, 100, 0xff, ""},
      {5, 67, 0xffff, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chipType << " " << c.id << " " << c.value);
    View v(c.chipType, 0, 20);
    EXPECT_EQ(stopText([&] { v.view.setField64(c.id, c.value); }), c.stop);
    if (*c.stop == '\0') {
      EXPECT_EQ(v.view.getField64(c.id), c.value);
    } else {
      // The range check must come before the first byte is stored, so that a refused write leaves
      // the buffer as it was.
      EXPECT_TRUE(v.buf == (std::array<U8, 40>{}));
    }
  }
}

// Uses values that the other chip type refuses. unusedChunk starts at bit 138 on chip type 3, and
// 138 + 13 = 151; the payload starts at 93 on chip type 5, and 93 + 42 = 135.
TEST(VornMactCpuRequestRequest, OutOfRangeWritesLandOnChipTypesWhereTheyFit) {
  // unusedChunk 0x2000 is bit 151 on chip type 3; payload bit 42 is image bit 135 on chip type 5.
  View three(3, 0, 20);
  three.view.setField64(135, 0x2000);
  EXPECT_EQ(LayoutTest::words(three.buf)[4], 1u << (151 - 128));
  View five(5, 0, 20);
  five.view.setField64(88, U64{1} << 42);
  EXPECT_EQ(LayoutTest::words(five.buf)[4], 1u << (135 - 128));
}

// The length needed is the field's last bit divided by 8, plus 1. The command ends at bit 84 on
// chip type 5, which is in byte 10, so 11 bytes are enough and 10 are not.
TEST(VornMactCpuRequestRequest, LengthChecksNameTheBytesUpToTheLastBit) {
  struct Case {
    Hardware::ChipType chipType;
    U32 id;
    U16 len;
    const char* stop;
  };
  const Case cases[] = {
      {5, 106, 19, "len_ >= 20"}, {5, 135, 19, "len_ >= 20"}, {3, 135, 19, "len_ >= 20"},
      {5, 79, 10, "len_ >= 11"},  {5, 79, 11, ""},            {5, 80, 0, "len_ >= 1"},
      {5, 61, 17, "len_ >= 18"},  {5, 61, 18, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chipType << " " << c.id << " " << c.len);
    View v(c.chipType, 0, c.len);
    EXPECT_EQ(stopText([&] { v.view.getField64(c.id); }), c.stop);
    EXPECT_EQ(stopText([&] { v.view.setField64(c.id, 0); }), c.stop);
  }
}

// Nineteen bytes end at bit 151, while ids 106 and 135 reach bit 159.
TEST(VornMactCpuRequestRequest, NineteenBytesServeEveryFieldButTheLastWord) {
  for (Hardware::ChipType chipType : {3, 5}) {
    SCOPED_TRACE(chipType);
    View v(chipType, 0, 19);
    for (const auto& f : Hardware::VornMactLayout::CpuRequestRequestTable::kFields) {
      // Absent fields and those wider than 64 bits stop for other reasons than the length.
      if (v.view.fieldWidth(f.id) == 0 || f.kind == Hardware::VornMactLayout::ValueKind::raw128) continue;
      const bool last = f.id == 106 || f.id == 135;
      EXPECT_EQ(stopText([&] { v.view.getField64(f.id); }), last ? "len_ >= 20" : "") << f.name;
    }
    EXPECT_EQ(stopText([&] { v.view.getAllFields(); }), "len_ >= 20");
  }
}

TEST(VornMactCpuRequestRequest, GetAllFieldsIsTheWholeFiveWordImage) {
  const std::pair<Hardware::ChipType, U8> views[] = {{3, 0}, {4, 2}, {5, 0}, {9, 0}};
  for (auto [chipType, variant] : views) {
    SCOPED_TRACE(chipType);
    View v(chipType, variant, 20);
    // Fills all 40 bytes although the view spans 20: the zeros in the upper three words show that
    // nothing past the request is read.
    v.buf.fill(0xff);
    const Hardware::Raw256 all = v.view.getAllFields();
    EXPECT_EQ(all, (Hardware::Raw256{{~0u, ~0u, ~0u, ~0u, ~0u, 0, 0, 0}}));
  }
}

}  // namespace
