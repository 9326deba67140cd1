// One VLAN-to-VNI map entry of the VXLAN machines: the VNI, the VLAN and the VXLAN tunnel
// interface. The default entry (VNI 0x1000000, one above the largest 24-bit VNI, VLAN 1, no
// interface) stands for no entry.
#pragma once

#include <ostream>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Types.h"

namespace Ixo::VXLAN {

struct VniEntry {
  static constexpr U32 kNoVni = 0x1000000;
  U32 vni = kNoVni;
  U16 vlanId = 1;
  Ovix::IntfId intf;
  friend bool operator==(const VniEntry&, const VniEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const VniEntry& e) {
    return os << "VniEntry(" << e.vni << ", " << e.vlanId << ", " << e.intf << ")";
  }
};

}  // namespace Ixo::VXLAN
