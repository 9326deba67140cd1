// The register access base of the Vorn chip family: adds the S-channel address of an image.
#pragma once

#include "platform/asicutils/AsicBase.h"

namespace AsicUtils {

class VornAsicBase : public AsicBase {
 public:
  using AsicBase::AsicBase;

  // The S-channel address of the image (a register's address, or the table's base address plus
  // tableEntry) and the block that carries it; false, with the outputs untouched, when the view's
  // chip type or variant has no layout.
  virtual bool getSchanAddress(U32& address, U8& schanAux, U8& schanBlock, U16 identifier, U32 tableEntry,
                               U16 arrayIndex) const = 0;
};

}  // namespace AsicUtils
