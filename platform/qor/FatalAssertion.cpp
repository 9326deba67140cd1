#include "platform/qor/FatalAssertion.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Qor {
namespace {

[[noreturn]] void abortHandler(const std::string& text) {
  // What the process printed before the stop reaches its pipe or file first: abort writes out
  // no buffer.
  std::cout.flush();
  std::fflush(stdout);
  std::fprintf(stderr, "Fatal assertion: %s\n", text.c_str());
  std::abort();
}

FatalAssertionHandler& currentHandler() {
  static FatalAssertionHandler handler = &abortHandler;
  return handler;
}

}  // namespace

FatalAssertionHandler fatalAssertionHandlerIs(FatalAssertionHandler handler) {
  FatalAssertionHandler previous = currentHandler();
  // Null restores the default, so the stored handler can be called without a check.
  currentHandler() = handler != nullptr ? handler : &abortHandler;
  return previous;
}

void fatalAssertionHandlerThrow(const std::string& text) { throw FatalAssertion(text); }

void fatal(std::string_view text) {
  currentHandler()(std::string(text));
  std::abort();  // a handler that returns still stops the process
}

}  // namespace Qor
