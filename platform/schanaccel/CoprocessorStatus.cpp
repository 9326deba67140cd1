/*
 * Merges the chip masks of the listed coprocessors; an empty status yields an empty mask.
 */
#include "platform/schanaccel/CoprocessorStatus.h"

namespace SchanAccel {

Fapmask CoprocessorStatus::fapmask() const {
  Fapmask all;
  for (const auto& [name, c] : coprocessor_) all = all | c.fapmask();
  return all;
}

}  // namespace SchanAccel
