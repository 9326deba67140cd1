/*
 * Resolves a target chip's type from the chip status by way of its FAP mask type, and supplies the
 * base answer of the readback hook.
 */
#include "platform/vorn/VornSchanCmdlet.h"

namespace Hardware::Vorn {

VornSchanCmdlet::VornSchanCmdlet(const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Status>& vornStatus)
    : SchanAccel::SchanCmdBase(fapmaskIn), vornStatus_(vornStatus) {}

Hardware::ChipType VornSchanCmdlet::chipTypeOf(SchanAccel::FapId fap) const {
  // Must precede the lookup, which dereferences the status.
  if (!vornStatus_ || fap.isNull()) return 0;
  return getChipTypeFromFapMaskType(getFapMaskType(*vornStatus_, fap.value()));
}

bool VornSchanCmdlet::verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) {
  (void)cmdlet;
  (void)chipType;
  (void)coreId;
  return false;
}

}  // namespace Hardware::Vorn
