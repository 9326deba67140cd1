/*
 * A failed check reaches fatal(), which hands the text to the one installed handler and aborts if
 * that handler returns, so only a throwing handler lets the process go on.
 */
#include "platform/qor/FatalAssertion.h"

#include <cstdio>
#include <cstdlib>

namespace Qor {
namespace {

[[noreturn]] void abortHandler(const std::string& text) {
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
