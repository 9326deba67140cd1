// The chip helper's answer to a host add.
#pragma once

#include <ostream>

#include "platform/qor/Types.h"

namespace IxoTypes {

enum class TableAddStatus : U32 {
  added = 0,     // the entry was taken
  notAdded = 4,  // the entry was refused; nothing was written
};

inline std::ostream& operator<<(std::ostream& os, TableAddStatus s) { return os << static_cast<U32>(s); }

}  // namespace IxoTypes
