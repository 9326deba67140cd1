// The register access base: a view over an image buffer that its caller owns, built for one
// chip type and one layout variant. Layout classes derive from it (through VornAsicBase) and add
// at most what they resolve from the view once, at construction; every field operation reads or
// writes the caller's buffer at once.
#pragma once

#include "platform/qor/Types.h"

namespace AsicUtils {

class AsicBase {
 public:
  // The view never frees, resizes or clears buf. instance is a further selector byte that the
  // layouts always pass as 0.
  AsicBase(U8 chipType, U8* buf, U32 len, bool bufferInitialized, U8 variant, U8 instance)
      : buf_(buf),
        len_(static_cast<U16>(len)),
        chipType_(chipType),
        bufferInitialized_(bufferInitialized),
        variant_(variant),
        instance_(instance) {}
  AsicBase(const AsicBase&) = default;
  AsicBase& operator=(const AsicBase&) = default;
  virtual ~AsicBase() = default;

  // By field id (chipField).
  virtual U64 getField64(U32 chipField) const = 0;
  virtual void setField64(U32 chipField, U64 value) = 0;
  virtual U16 fieldWidth(U32 chipField) const = 0;
  virtual U16 fieldOffset(U32 chipField) const = 0;
  // Geometry of the image: width in 32-bit words, and table entries.
  virtual U16 width() const = 0;
  virtual U32 entries() const = 0;
  // Not supported by any layout of the MAC table block: both stop.
  virtual U32 sdkDefinedId() const;
  virtual bool compareTo(const AsicBase& other) const;

  bool isTable() const { return isTable_; }
  // The width of one table entry; only for a layout that describes a table.
  U16 tableWidth() const;

  U8* buf() const { return buf_; }
  U16 len() const { return len_; }
  U8 chipType() const { return chipType_; }
  bool bufferInitialized() const { return bufferInitialized_; }
  U8 variant() const { return variant_; }
  U8 instance() const { return instance_; }

 protected:
  void isTableIs(bool isTable) { isTable_ = isTable; }

  U8* buf_;  // not owned
  U16 len_;
  U8 chipType_;
  bool bufferInitialized_;
  U8 variant_;
  U8 instance_;
  bool isTable_ = false;
};

}  // namespace AsicUtils
