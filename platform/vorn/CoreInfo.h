// The core of a chip that a command's messages address; the MAC table block's layouts serve
// core 0 only.
#pragma once

#include "platform/qor/Types.h"

namespace Hardware::Vorn {

struct CoreInfo {
  U8 coreId = 0;
  friend bool operator==(const CoreInfo&, const CoreInfo&) = default;
};

}  // namespace Hardware::Vorn
