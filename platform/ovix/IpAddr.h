// An IPv4 address and a UDP port as the forwarding-abstraction layer hands them to the VTEP
// helper's hooks.
#pragma once

#include <ostream>

#include "platform/qor/Types.h"

namespace Ovix {

class IpAddr {
 public:
  constexpr IpAddr() = default;
  constexpr explicit IpAddr(U32 v4) : v4_(v4) {}
  constexpr U32 v4() const { return v4_; }
  friend constexpr bool operator==(const IpAddr&, const IpAddr&) = default;
  friend std::ostream& operator<<(std::ostream& os, const IpAddr& a) {
    return os << (a.v4_ >> 24) << '.' << ((a.v4_ >> 16) & 0xFF) << '.' << ((a.v4_ >> 8) & 0xFF) << '.'
              << (a.v4_ & 0xFF);
  }

 private:
  U32 v4_ = 0;
};

using UdpPort = U16;

}  // namespace Ovix
