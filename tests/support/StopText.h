// The text of the fatal assertion a call stops with, for tests that compare it to the exact
// assertion text.
#pragma once

#include <string>

#include "platform/qor/FatalAssertion.h"

namespace TestSupport {

// The text of the fatal assertion that f stops with, or "" when f returns.
template <class F>
std::string stopText(F&& f) {
  try {
    f();
  } catch (const Qor::FatalAssertion& e) {
    return e.text();
  }
  return "";
}

}  // namespace TestSupport
