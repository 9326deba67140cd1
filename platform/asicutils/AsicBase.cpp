/*
 * The view's fallbacks: an operation that no layout overrides ends in a fatal assertion, and the
 * table width is the image width behind a check of the table flag.
 */
#include "platform/asicutils/AsicBase.h"

#include "platform/qor/FatalAssertion.h"

namespace AsicUtils {

U32 AsicBase::sdkDefinedId() const { Qor::fatal("0 && \"sdkDefinedId is not supported\""); }

bool AsicBase::compareTo(const AsicBase& other) const {
  (void)other;
  Qor::fatal("0 && \"compareTo is not supported\"");
}

U16 AsicBase::tableWidth() const {
  Qor::assertThat(isTable_, "isTable()");
  return width();
}

}  // namespace AsicUtils
