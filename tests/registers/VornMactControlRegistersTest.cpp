// The MAC table block's control registers: age machine index, event FIFO configuration, event
// FIFO high threshold, management-request flush-database configuration.
#include <gtest/gtest.h>

#include "tests/registers/LayoutTestSupport.h"

namespace {

using Hardware::VornMactAgeMachineCurrentIndex;
using Hardware::VornMactEventFifoConfiguration;
using Hardware::VornMactEventFifoHighThreshold;
using Hardware::VornMactMngmntReqFluDbConfiguration;
using LayoutTest::stopText;
using LayoutTest::View;

// Text of the check that fails when an existing image lacks the fixed value. It is compared
// character for character, so a change to the check's wording needs the same change here.
const char* const kNoDefault = "({ U8 n = 0; getBuf( buf_, len_, (U8 *)&n, sizeof( U8 ), 7, 0 ); ( n == 0x7f ); })";

// With every bit of the image set, getAllFields() returns the mask of the bits that belong to
// fields on the chip type.
template <class L>
U32 allFieldsOfOnes(Hardware::ChipType chipType) {
  // All ones also satisfy the VornMactEventFifoHighThreshold constructor, which stops on an
  // existing image whose low seven bits are not 0x7f.
  std::array<U8, 4> buf{0xff, 0xff, 0xff, 0xff};
  return L(chipType, buf.data(), 4, true, 0).getAllFields();
}

U32 word0(const std::array<U8, 40>& buf) { return LayoutTest::words(buf)[0]; }

TEST(VornMactControlRegisters, GetAllFieldsMasksPerChipType) {
  struct Row {
    Hardware::ChipType chipType;
    U32 age, fifo, high, mngmnt;  // 0: no register on the chip type
  };
  // The masks are the field widths added up. On chip type 3 the FIFO word has 7 + 1 + 2 + 1 = 11
  // bits (0x7ff), type 4 adds an 8-bit stamp for 19 bits (0x7ffff), and type 5 has the stamp but
  // no full threshold, so 12 bits (0xfff).
  const Row rows[] = {
      {3, 0x7ffff, 0x7ff, 0, 0},           {4, 0x7ffff, 0x7ffff, 0, 0},      {5, 0x1fffff, 0xfff, 0x7f, 0x7ff},
      {7, 0x1fffff, 0xfff, 0x7f, 0x7ff},   {8, 0x7ffff, 0xfff, 0x7f, 0x7ff}, {9, 0x7ffff, 0xfff, 0x7f, 0x7ff},
      {10, 0x1fffff, 0xfff, 0x7f, 0x7ff},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.chipType);
    EXPECT_EQ(allFieldsOfOnes<VornMactAgeMachineCurrentIndex>(r.chipType), r.age);
    EXPECT_EQ(allFieldsOfOnes<VornMactEventFifoConfiguration>(r.chipType), r.fifo);
    // The high threshold and the management-request register are absent on the same chip types, 3
    // and 4, so one column decides for both.
    if (r.high != 0) {
      EXPECT_EQ(allFieldsOfOnes<VornMactEventFifoHighThreshold>(r.chipType), r.high);
      EXPECT_EQ(allFieldsOfOnes<VornMactMngmntReqFluDbConfiguration>(r.chipType), r.mngmnt);
    } else {
      // Constructing the view passes on these chip types; it is getAllFields() that stops.
      EXPECT_EQ(stopText([&] { allFieldsOfOnes<VornMactEventFifoHighThreshold>(r.chipType); }), "0");
      EXPECT_EQ(stopText([&] { allFieldsOfOnes<VornMactMngmntReqFluDbConfiguration>(r.chipType); }), "0");
    }
  }
  // The fields of chip type 5 end at bit 11, yet reading them together needs the full four bytes.
  // The buffer behind the view is larger, so the stop comes from the stated length alone.
  View<VornMactEventFifoConfiguration> shortBuf(5, 0, 3);
  EXPECT_EQ(stopText([&] { shortBuf.view.getAllFields(); }), "len_ >= 4");
}

TEST(VornMactEventFifoConfiguration, SetUpWordAsTheCommandWritesIt) {
  // Access 1, forwarding profile 3, OLP delivery on or off, the full threshold 0x7f and the
  // exceed-limit stamp 0xff only where the validity operations say they exist.
  struct Case {
    Hardware::ChipType chipType;
    U8 enable;
    U32 word;
  };
  // Comparing the on and off words shows where the OLP bit lies: 0x7ffff and 0x7fbff differ in bit
  // 10 on chip type 4, while 0xff7 lacks bit 3 on type 7.
  const Case cases[] = {
      {3, 1, 0x7ff}, {3, 0, 0x3ff}, {4, 1, 0x7ffff}, {4, 0, 0x7fbff}, {5, 1, 0xfff}, {7, 0, 0xff7}, {10, 1, 0xfff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chipType << " " << unsigned{c.enable});
    View<VornMactEventFifoConfiguration> v(c.chipType, 0, 4);
    v.view.mactEventFifoAccessFidDbIs(1);
    v.view.mactEventFifoEventForwardingProfileBmactIs(3);
    v.view.mactEventFifoEnableOlpIs(c.enable);
    // The validity operations must be asked first, since a setter for a field the chip type lacks
    // can stop, as the stamp's does on type 3.
    if (v.view.isMactEventFifoFullThresholdValid()) v.view.mactEventFifoFullThresholdIs(0x7f);
    if (v.view.isMactLearnEventExceedLimitStampValid()) v.view.mactLearnEventExceedLimitStampIs(0xff);
    EXPECT_EQ(word0(v.buf), c.word);
  }
}

TEST(VornMactEventFifoConfiguration, FieldsThatExistOnSomeChipTypesOnly) {
  View<VornMactEventFifoConfiguration> three(3, 0, 4);
  EXPECT_FALSE(three.view.isMactLearnEventExceedLimitStampValid());
  // Asking for the width of a field that the chip type lacks gives 0 and does not stop, unlike its
  // accessors.
  EXPECT_EQ(three.view.fieldWidth(114), 0);
  EXPECT_EQ(stopText([&] { three.view.mactLearnEventExceedLimitStampIs(1); }), "0");
  EXPECT_EQ(stopText([&] { three.view.largeEmEventFifoEnableOlp(); }), "0");
  EXPECT_TRUE(three.view.isMactEventFifoFullThresholdValid());

  View<VornMactEventFifoConfiguration> seven(7, 0, 4);
  EXPECT_FALSE(seven.view.isMactEventFifoFullThresholdValid());
  seven.view.mactEventFifoEnableOlpIs(1);
  EXPECT_EQ(word0(seven.buf), 1u << 3);
  // The bit written under one name is read back under the other: both accessors reach bit 3 on
  // this chip type.
  EXPECT_EQ(seven.view.largeEmEventFifoEnableOlp(), 1);

  three.view.mactEventFifoEnableOlpIs(1);
  // The word holds the OLP bit alone, so the stamp setter that stopped above left the image
  // unchanged.
  EXPECT_EQ(word0(three.buf), 1u << 10);
}

TEST(VornMactEventFifoConfiguration, StampNeedsTheBytesItReaches) {
  struct Case {
    Hardware::ChipType chipType;
    U16 len;
    const char* stop;
  };
  // The stamp fills bits 11 to 18 on chip type 4 and so reaches the third byte; on type 5 it fills
  // bits 4 to 11 and two bytes are enough.
  const Case cases[] = {{4, 2, "len_ >= 3"}, {4, 3, ""}, {5, 1, "len_ >= 2"}, {5, 2, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chipType << " " << c.len);
    View<VornMactEventFifoConfiguration> v(c.chipType, 0, c.len);
    EXPECT_EQ(stopText([&] { v.view.mactLearnEventExceedLimitStampIs(0xff); }), c.stop);
  }
}

TEST(VornMactEventFifoConfiguration, RangeAndLengthTexts) {
  // The first three values are each one above the field's maximum and are refused, not cut down to
  // the width. The length needed follows the bit position: OLP at bit 10 needs two bytes on chip
  // type 3, at bit 3 one byte on type 5.
  const LayoutTest::SetFieldCase cases[] = {
      {3, 112, 0x80, 4, "mactEventFifoFullThreshold <= 0x7f"},
      {5, 111, 4, 4, "mactEventFifoEventForwardingProfileBmact <= 0x3"},
      {5, 110, 2, 4, "mactEventFifoEnableOlp <= 0x1"},
      {3, 110, 1, 1, "len_ >= 2"},
      {5, 110, 1, 0, "len_ >= 1"},
      {5, 54, 0xff, 4, ""},
  };
  LayoutTest::expectSetFieldStops<VornMactEventFifoConfiguration>(cases);
}

TEST(VornMactAgeMachineCurrentIndex, IndexWidthFollowsTheTableSize) {
  // The aging command writes the LEM size plus 32: 0x40020 where the LEM has 2^18 entries,
  // 0xc0020 where it has three times as many.
  struct Case {
    Hardware::ChipType chipType;
    U32 value;
    const char* stop;
  };
  // 0x40020 needs 19 bits and 0xc0020 needs 20, so the second fits the 21-bit index but not the
  // 19-bit one of chip type 8. 0x80000 and 0x200000 are the first values past each width.
  const Case cases[] = {
      {3, 0x40020, ""},
      {4, 0x40020, ""},
      {8, 0x40020, ""},
      {9, 0x40020, ""},
      {5, 0xc0020, ""},
      {7, 0xc0020, ""},
      {10, 0xc0020, ""},
      {8, 0xc0020, "mactAgeMachineCurrentIndex <= 0x7ffff"},
      {3, 0x80000, "mactAgeMachineCurrentIndex <= 0x7ffff"},
      {5, 0x200000, "mactAgeMachineCurrentIndex <= 0x1fffff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chipType << " " << c.value);
    std::array<U8, 4> buf{};
    VornMactAgeMachineCurrentIndex v(c.chipType, buf.data(), 4, true, 0);
    EXPECT_EQ(stopText([&] { v.mactAgeMachineCurrentIndexIs(c.value); }), c.stop);
    if (*c.stop == '\0') {
      // The index starts at bit 0, so in a zeroed image the whole word equals the value written.
      EXPECT_EQ(LayoutTest::words(buf)[0], c.value);
      if (c.chipType >= 5) {
        EXPECT_EQ(v.largeEmAgeMachineCurrentIndex(), c.value);
      }
    }
  }
  View<VornMactAgeMachineCurrentIndex> three(3, 0, 4);
  EXPECT_EQ(stopText([&] { three.view.largeEmAgeMachineCurrentIndex(); }), "0");
  View<VornMactAgeMachineCurrentIndex> shortBuf(5, 0, 2);
  // The length check follows the field's width, not the value: even 1 needs the three bytes that a
  // 21-bit index spans.
  EXPECT_EQ(stopText([&] { shortBuf.view.mactAgeMachineCurrentIndexIs(1); }), "len_ >= 3");
}

TEST(VornMactEventFifoHighThreshold, ConstructorWritesOrChecksTheFixedValue) {
  struct Case {
    const char* name;
    Hardware::ChipType chipType;
    bool bufferInitialized;
    U8 firstByte;
    U16 len;
    const char* stop;
    U8 firstByteAfter;
  };
  // A new image gets 0x7f in its low seven bits and keeps bit 7, so 0x80 becomes 0xff. An existing
  // image is only compared, with bit 7 ignored. A chip type without the register is neither
  // written nor checked.
  const Case cases[] = {
      {"new image", 9, false, 0x00, 4, "", 0x7f},
      {"new image keeps bit 7", 5, false, 0x80, 4, "", 0xff},
      {"new image, empty buffer", 5, false, 0x00, 0, "len_ >= 1", 0x00},
      {"existing image with bit 7", 10, true, 0xff, 4, "", 0xff},
      {"existing image", 7, true, 0x7f, 1, "", 0x7f},
      {"existing image without the value", 9, true, 0x7e, 4, kNoDefault, 0x7e},
      {"existing image, empty buffer", 9, true, 0x7f, 0, kNoDefault, 0x7f},
      {"chip type without the register", 4, false, 0x00, 4, "", 0x00},
      {"chip type without the register, existing", 3, true, 0x00, 4, "", 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<U8, 4> buf{c.firstByte, 0, 0, 0};
    EXPECT_EQ(stopText([&] { VornMactEventFifoHighThreshold(c.chipType, buf.data(), c.len, c.bufferInitialized, 0); }),
              c.stop);
    // The byte is compared after a stop too: a constructor that stops must leave the image as it
    // was.
    EXPECT_EQ(buf[0], c.firstByteAfter);
    EXPECT_EQ(buf[1], 0);
  }
}

TEST(VornMactEventFifoHighThreshold, TestOfAnImageForTheFixedValue) {
  struct Case {
    Hardware::ChipType chipType;
    U8 firstByte;
    U16 len;
    U8 variant;
    bool holds;
  };
  // Where the constructor would stop, this test answers false: on a wrong value, or on an empty
  // buffer even if the byte behind it is 0x7f. Chip types without the register, or unknown ones
  // such as 6 and 259, also give false.
  const Case cases[] = {
      {5, 0x7f, 1, 0, true},  {10, 0xff, 4, 0, true}, {8, 0x7f, 1, 3, true}, {5, 0x7e, 1, 0, false},
      {5, 0x7f, 0, 0, false}, {4, 0x7f, 1, 0, false}, {6, 0x7f, 1, 0, false}, {259, 0x7f, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chipType << " " << unsigned{c.firstByte} << " " << c.len);
    const std::array<U8, 4> buf{c.firstByte, 0, 0, 0};
    EXPECT_EQ(VornMactEventFifoHighThreshold::isVornMactEventFifoHighThreshold(c.chipType, buf.data(), c.len, c.variant),
              c.holds);
  }
}

TEST(VornMactEventFifoHighThreshold, FixedFieldHasNoSetter) {
  View<VornMactEventFifoHighThreshold> v(5, 0, 4);
  // Writing by id is refused even for the fixed value itself. The 0x7f read next was put there by
  // the constructor, as the view was made over a new image.
  EXPECT_EQ(stopText([&] { v.view.setField64(53, 0x7f); }), "false");
  EXPECT_EQ(v.view.getField64(53), 0x7fu);
  EXPECT_EQ(v.view.largeEmEventFifoHighThreshold(), 0x7f);
  EXPECT_TRUE(v.view.isLargeEmEventFifoHighThresholdValid());
  EXPECT_EQ(v.view.fieldWidth(53), 7);
  // The named setter does change the same seven bits and checks only their range. An image left at
  // 0x10 would stop a later constructor that takes it as existing.
  v.view.mactEventFifoHighThresholdIs(0x10);
  EXPECT_EQ(v.view.largeEmEventFifoHighThreshold(), 0x10);
  EXPECT_EQ(stopText([&] { v.view.mactEventFifoHighThresholdIs(0x80); }), "mactEventFifoHighThreshold <= 0x7f");
}

TEST(VornMactMngmntReqFluDbConfiguration, FieldsOfTheWord) {
  View<VornMactMngmntReqFluDbConfiguration> v(10, 2, 4);
  v.view.mactMngmntReqAccessFluDbIs(1);
  EXPECT_EQ(word0(v.buf), 0x1u);
  EXPECT_EQ(v.view.largeEmMngmntReqAccessFluDb(), 1);
  v.view.largeEmMngmntReqFluDbDropAllHitIs(1);
  v.view.largeEmMngmntReqFluDbHitMessageEnIs(1);
  v.view.largeEmMngmntReqFluDbHitMessageStampIs(0xa5);
  // The stamp lies in bits 2 to 9, between the hit message bit and the drop bit: 0xa5 << 2 is
  // 0x294, and the whole word is 0x697.
  EXPECT_EQ(word0(v.buf), 0x1u | (1u << 10) | (1u << 1) | (0xa5u << 2));
  EXPECT_EQ(stopText([&] { v.view.mactMngmntReqAccessFluDbIs(2); }), "mactMngmntReqAccessFluDb <= 0x1");
  U32 address = 0;
  U8 aux = 1, block = 0;
  EXPECT_TRUE(v.view.getSchanAddress(address, aux, block, 0, 0, 0));
  EXPECT_EQ(address, 0x289u);
  EXPECT_EQ(block, 71);
  // A view can be constructed on a chip type without the register; the stop comes only when the
  // field is set, so callers ask the validity operation first.
  View<VornMactMngmntReqFluDbConfiguration> four(4, 0, 4);
  EXPECT_FALSE(four.view.isMactMngmntReqAccessFluDbValid());
  EXPECT_EQ(stopText([&] { four.view.mactMngmntReqAccessFluDbIs(1); }), "0");
}

}  // namespace
