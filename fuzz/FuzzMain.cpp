// Set up once per fuzz program: fatal assertions throw, so that one reached from the input
// aborts the run with its text rather than a bare abort.
#include <cstddef>
#include <cstdint>

#include "platform/qor/FatalAssertion.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Qor::fatalAssertionHandlerIs(&Qor::fatalAssertionHandlerThrow);
  return 0;
}
