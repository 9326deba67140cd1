// Text forms of plain values.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/qor/Types.h"

namespace Qor {

template <class T>
std::string toText(const T& v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
inline std::string toText(bool v) { return v ? "true" : "false"; }
// 8-bit integers are numbers, not characters.
inline std::string toText(U8 v) { return std::to_string(unsigned{v}); }
inline std::string toText(S8 v) { return std::to_string(int{v}); }

inline std::string hexText(U64 v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace Qor
