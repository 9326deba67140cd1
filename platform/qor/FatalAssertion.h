// Fatal assertions: a broken invariant calls one process-wide handler with the exact text.
// The default handler writes out standard output, then the text to standard error, and aborts;
// tests install a handler that throws Qor::FatalAssertion so that every stop is observable.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Qor {

class FatalAssertion : public std::runtime_error {
 public:
  explicit FatalAssertion(const std::string& text) : std::runtime_error(text) {}
  std::string text() const { return what(); }
};

using FatalAssertionHandler = void (*)(const std::string& text);

// Replaces the handler and returns the previous one. A handler must not return.
FatalAssertionHandler fatalAssertionHandlerIs(FatalAssertionHandler handler);
[[noreturn]] void fatalAssertionHandlerThrow(const std::string& text);

[[noreturn]] void fatal(std::string_view text);

// Stops the process with text unless cond holds.
inline void assertThat(bool cond, std::string_view text) {
  if (!cond) [[unlikely]]
    fatal(text);
}

// Installs the throwing handler for a scope (tests).
class ThrowOnFatalAssertion {
 public:
  ThrowOnFatalAssertion() : previous_(fatalAssertionHandlerIs(&fatalAssertionHandlerThrow)) {}
  ~ThrowOnFatalAssertion() { fatalAssertionHandlerIs(previous_); }
  ThrowOnFatalAssertion(const ThrowOnFatalAssertion&) = delete;
  ThrowOnFatalAssertion& operator=(const ThrowOnFatalAssertion&) = delete;

 private:
  FatalAssertionHandler previous_;
};

}  // namespace Qor
