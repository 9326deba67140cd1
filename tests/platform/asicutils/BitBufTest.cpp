#include "platform/asicutils/BitBuf.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The bit numbering by its definition: image bit n is bit n % 8 of byte n / 8.
bool imageBit(const std::vector<U8>& image, U32 n) { return (image[n / 8] >> (n % 8)) & 1; }

U64 lowBits(U32 n) { return n >= 64 ? ~U64{0} : (U64{1} << n) - 1; }

TEST(BitBuf, EveryPlaceAndWidthUpTo64BitsMatchesTheBitNumbering) {
  // Each field of every width at every first bit of two words: setBuf writes exactly the
  // field's bits as the numbering places them, leaves every other bit, and getBuf reads back.
  const U64 pattern = 0x9e3779b97f4a7c15;  // mixed ones and zeros in every byte
  for (U32 width = 1; width <= 64; ++width) {
    for (U32 first = 0; first < 64; ++first) {
      std::vector<U8> image(16, 0x5a);
      const std::vector<U8> before = image;
      const U64 value = pattern & lowBits(width);
      AsicUtils::setBuf(image.data(), 16, reinterpret_cast<const U8*>(&value), sizeof value, width, first);
      for (U32 n = 0; n < 128; ++n) {
        const bool inField = n >= first && n < first + width;
        const bool expected = inField ? ((value >> (n - first)) & 1) : imageBit(before, n);
        ASSERT_EQ(imageBit(image, n), expected) << "width " << width << " first " << first << " bit " << n;
      }
      U64 back = ~U64{0};
      AsicUtils::getBuf(image.data(), 16, reinterpret_cast<U8*>(&back), sizeof back, width, first);
      ASSERT_EQ(back, value) << "width " << width << " first " << first;
    }
  }
}

TEST(BitBuf, ImageBitIsBitOfLittleEndianWord) {
  std::array<U8, 8> image{};
  const U8 one = 1;
  AsicUtils::setBuf(image.data(), 8, &one, 1, 1, 33);
  const U32 mask = ~U32{0};
  std::array<U32, 2> words{};
  AsicUtils::maskBuf(image.data(), 8, &mask, 1, &words[0]);
  AsicUtils::maskBuf(image.data() + 4, 4, &mask, 1, &words[1]);
  EXPECT_EQ(image[4], 0x02);
  EXPECT_EQ(words[0], 0u);
  EXPECT_EQ(words[1], 0x2u);
}

TEST(BitBuf, WideFieldMovesWholeWordsOfTheValue) {
  // A 74-bit field at bit 1: value words 0 to 2 shift by one bit into image words 0 to 2.
  std::array<U32, 4> value{0x80000001, 0xc0000003, 0x3ff, 0};
  std::array<U8, 20> image{};
  AsicUtils::setBuf(image.data(), 20, reinterpret_cast<const U8*>(value.data()), 16, 74, 1);
  std::array<U32, 5> words{};
  const std::array<U32, 5> ones{~0u, ~0u, ~0u, ~0u, ~0u};
  AsicUtils::maskBuf(image.data(), 20, ones.data(), 5, words.data());
  EXPECT_EQ(words, (std::array<U32, 5>{0x00000002, 0x80000007, 0x7ff, 0, 0}));
  std::array<U32, 4> back{~0u, ~0u, ~0u, ~0u};
  AsicUtils::getBuf(image.data(), 20, reinterpret_cast<U8*>(back.data()), 16, 74, 1);
  EXPECT_EQ(back, value);
}

TEST(BitBuf, SetBufIgnoresValueBitsAboveTheWidth) {
  std::array<U8, 2> image{};
  const U16 value = 0xffff;
  AsicUtils::setBuf(image.data(), 2, reinterpret_cast<const U8*>(&value), 2, 3, 4);
  EXPECT_EQ(image[0], 0x70);
  EXPECT_EQ(image[1], 0x00);
}

TEST(BitBuf, GetBufClearsTheValueAboveTheField) {
  const std::array<U8, 1> image{0xff};
  U64 value = ~U64{0};
  AsicUtils::getBuf(image.data(), 1, reinterpret_cast<U8*>(&value), sizeof value, 7, 0);
  EXPECT_EQ(value, 0x7fu);
}

TEST(BitBuf, NothingPastTheLengthIsTouched) {
  // The buffer holds a guard byte after the given length; a field ending in the last byte is
  // served, one bit further stops before any byte changes. Short and long buffers both.
  struct Case {
    const char* name;
    U32 len;
    U32 width;
    U32 first;
    bool served;
  };
  const Case cases[] = {
      {"ends in last byte", 3, 8, 16, true},
      {"one bit past", 3, 8, 17, false},
      {"starts past", 3, 1, 24, false},
      {"wide ends in last byte", 3, 24, 0, true},
      {"wide one bit past", 3, 25, 0, false},
      {"long buffer, ends in last byte", 10, 13, 67, true},
      {"long buffer, one bit past", 10, 13, 68, false},
      {"long buffer, 45 bits to the end", 10, 45, 35, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<U8> buf(c.len + 1, 0);
    buf[c.len] = 0xee;
    const std::vector<U8> before = buf;
    const U64 ones = ~U64{0};
    U64 out = 0;
    if (c.served) {
      AsicUtils::setBuf(buf.data(), c.len, reinterpret_cast<const U8*>(&ones), 8, c.width, c.first);
      AsicUtils::getBuf(buf.data(), c.len, reinterpret_cast<U8*>(&out), 8, c.width, c.first);
      EXPECT_EQ(out, lowBits(c.width));
      for (U32 n = 0; n < 8 * c.len; ++n) EXPECT_EQ(imageBit(buf, n), n >= c.first && n < c.first + c.width) << n;
    } else {
      EXPECT_THROW(AsicUtils::setBuf(buf.data(), c.len, reinterpret_cast<const U8*>(&ones), 8, c.width, c.first),
                   Qor::FatalAssertion);
      EXPECT_THROW(AsicUtils::getBuf(buf.data(), c.len, reinterpret_cast<U8*>(&out), 8, c.width, c.first),
                   Qor::FatalAssertion);
      EXPECT_EQ(buf, before);
    }
    EXPECT_EQ(buf[c.len], 0xee);
  }
}

TEST(BitBuf, FieldWiderThanItsValueStops) {
  std::array<U8, 4> buf{};
  U8 value = 0;
  EXPECT_THROW(AsicUtils::getBuf(buf.data(), 4, &value, 1, 9, 0), Qor::FatalAssertion);
  EXPECT_THROW(AsicUtils::setBuf(buf.data(), 4, &value, 1, 9, 0), Qor::FatalAssertion);
}

TEST(BitBuf, MaskBufAndsWordsAndStopsShortOfTheLength) {
  const std::array<U8, 8> image{0x78, 0x56, 0x34, 0x12, 0xff, 0xff, 0xff, 0xff};
  const std::array<U32, 2> mask{0x0000ffff, 0x80000001};
  std::array<U32, 2> out{};
  AsicUtils::maskBuf(image.data(), 8, mask.data(), 2, out.data());
  EXPECT_EQ(out, (std::array<U32, 2>{0x5678, 0x80000001}));
  EXPECT_THROW(AsicUtils::maskBuf(image.data(), 7, mask.data(), 2, out.data()), Qor::FatalAssertion);
}

}  // namespace
