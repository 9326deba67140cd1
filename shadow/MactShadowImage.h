// The shadow image in DMA memory: a 16-byte header followed by one 12-byte record per index
// (index i, from 1, at byte 16 + (i - 1) * 12). Multi-byte fields are little-endian. Each
// field is a row {firstBit, width} of a table read by one encoder and one decoder.
//
// Header: magic 0xFABDDBAF, entry-area size (12 * maxEntries), maxEntries, number of valid
// records. Record: MAC bytes 0 to 5 as the address numbers them, FID (U16), the low 16 bits
// of the destination value (U16), flags (U16): bits 0 and 1 valid, 2 to 5 entry type, 6 to 8
// destination id type; flag bits 9 to 15 are never written.
#pragma once

#include "platform/ovix/EthAddr.h"
#include "platform/qor/Types.h"

namespace Hardware::VornMact {

inline constexpr U32 kShadowMagic = 0xFABDDBAF;
inline constexpr U32 kShadowHeaderBytes = 16;
inline constexpr U32 kShadowRecordBytes = 12;

struct ImageField {
  U16 firstBit;
  U8 width;
};

// Reads or writes a field of at most 32 bits of the len bytes at image; no other bit changes.
U32 imageFieldGet(const U8* image, U32 len, ImageField field);
void imageFieldSet(U8* image, U32 len, ImageField field, U32 value);

// The image size for maxEntries records, in 64 bits so that no size can wrap.
constexpr U64 shadowImageBytes(U32 maxEntries) { return kShadowHeaderBytes + U64{kShadowRecordBytes} * maxEntries; }

// A view of the header at the start of the image.
class MactShadowHeader {
 public:
  static constexpr ImageField kMagic{0, 32};
  static constexpr ImageField kEntryAreaBytes{32, 32};
  static constexpr ImageField kMaxEntries{64, 32};
  static constexpr ImageField kNumEntries{96, 32};

  explicit MactShadowHeader(U8* image) : image_(image) {}
  U32 magic() const { return get(kMagic); }
  U32 entryAreaBytes() const { return get(kEntryAreaBytes); }
  U32 maxEntries() const { return get(kMaxEntries); }
  U32 numEntries() const { return get(kNumEntries); }
  void magicIs(U32 v) { set(kMagic, v); }
  void entryAreaBytesIs(U32 v) { set(kEntryAreaBytes, v); }
  void maxEntriesIs(U32 v) { set(kMaxEntries, v); }
  void numEntriesIs(U32 v) { set(kNumEntries, v); }

 private:
  U32 get(ImageField field) const { return imageFieldGet(image_, kShadowHeaderBytes, field); }
  void set(ImageField field, U32 v) { imageFieldSet(image_, kShadowHeaderBytes, field, v); }

  U8* image_;  // not owned
};

// A view of one 12-byte record.
class MactShadowRawEntry {
 public:
  static constexpr ImageField kFid{48, 16};
  static constexpr ImageField kDestination{64, 16};
  static constexpr ImageField kValid{80, 1};
  static constexpr ImageField kValid2{81, 1};
  static constexpr ImageField kEntryType{82, 4};
  static constexpr ImageField kIdType{86, 3};
  static constexpr ImageField macByte(int i) { return ImageField{static_cast<U16>(8 * i), 8}; }

  explicit MactShadowRawEntry(U8* record) : record_(record) {}
  U8* bytes() const { return record_; }

  Ovix::EthAddr mac() const;
  void macIs(const Ovix::EthAddr& mac);
  U16 fid() const { return static_cast<U16>(get(kFid)); }
  void fidIs(U16 v) { set(kFid, v); }
  U16 destination() const { return static_cast<U16>(get(kDestination)); }
  void destinationIs(U16 v) { set(kDestination, v); }
  bool valid() const { return get(kValid) != 0; }
  bool valid2() const { return get(kValid2) != 0; }
  // Both valid bits are written and cleared together.
  void validIs(bool v) {
    set(kValid, v ? 1 : 0);
    set(kValid2, v ? 1 : 0);
  }
  U8 entryType() const { return static_cast<U8>(get(kEntryType)); }
  void entryTypeIs(U8 v) { set(kEntryType, v); }
  U8 idType() const { return static_cast<U8>(get(kIdType)); }
  void idTypeIs(U8 v) { set(kIdType, v); }

 private:
  U32 get(ImageField field) const { return imageFieldGet(record_, kShadowRecordBytes, field); }
  void set(ImageField field, U32 v) { imageFieldSet(record_, kShadowRecordBytes, field, v); }

  U8* record_;  // not owned
};

}  // namespace Hardware::VornMact
