/*
 * Writes a mount status by name, or as a number when it matches no enumerator: 7 gives
 * MountStatus(7).
 */
#include "platform/lodex/Mount.h"

namespace Lodex {

std::ostream& operator<<(std::ostream& os, MountStatus s) {
  switch (s) {
    case mountInProgress_:
      return os << "mountInProgress";
    case mountSuccess_:
      return os << "mountSuccess";
    case mountFailure_:
      return os << "mountFailure";
  }
  return os << "MountStatus(" << unsigned{s} << ")";
}

}  // namespace Lodex
