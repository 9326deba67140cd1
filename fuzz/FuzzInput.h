// What every fuzz target shares: the input read as a stream of values (running dry reads
// zeros), and a fresh manual-clock activity loop per input so that no timer of one input
// fires in the next. The fatal-assertion handler throws (FuzzMain.cpp), so a fatal assertion
// that escapes a target ends the run as a crash that names its text.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/Types.h"

namespace Fuzz {

class FuzzInput {
 public:
  FuzzInput(const U8* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t left() const { return size_ - at_; }
  bool empty() const { return at_ >= size_; }
  template <typename T>
  T take() {
    T v{};
    const std::size_t n = sizeof(T) < left() ? sizeof(T) : left();
    if (n != 0) std::memcpy(&v, data_ + at_, n);
    at_ += n;
    return v;
  }
  U8 byte() { return take<U8>(); }
  bool flag() { return (byte() & 1) != 0; }
  // A value below n (n > 0).
  U32 below(U32 n) { return take<U32>() % n; }
  // Up to max bytes as text, the length from the input.
  std::string text(std::size_t max) {
    std::size_t n = byte() % (max + 1);
    if (n > left()) n = left();
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }
  // Every byte not read yet.
  std::string_view rest() {
    std::string_view s(reinterpret_cast<const char*>(data_ + at_), left());
    at_ = size_;
    return s;
  }

 private:
  const U8* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A manual-clock loop for one input.
class FuzzLoop {
 public:
  FuzzLoop() : manager_(Qor::Clock::Mode::manual), scope_(manager_) {}
  Qor::ActivityManager& manager() { return manager_; }

 private:
  Qor::ActivityManager manager_;
  Qor::ActivityManagerScope scope_;
};

}  // namespace Fuzz
