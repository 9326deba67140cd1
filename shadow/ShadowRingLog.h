// RingLog records of the shadow units: the pieces of a record, concatenated in order.
#pragma once

#include <sstream>
#include <string>

namespace Hardware::VornMact {

void shadowRingLogText(const std::string& text);

template <class... A>
void shadowRingLog(const A&... pieces) {
  std::ostringstream s;
  (s << ... << pieces);
  shadowRingLogText(s.str());
}

}  // namespace Hardware::VornMact
