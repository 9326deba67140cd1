// Opens the RingLog trace on a file of its own for a test's scope and reads its records back.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ringlog/RingLog.h"

class RingLogCapture {
 public:
  RingLogCapture() {
    RingLog::SizeSpec sizes;
    sizes.entries[0] = 10000;
    RingLog::initialize("shadowTest-%d.rl", sizes, nullptr, 0, 0);
    path_ = RingLog::path();
  }
  ~RingLogCapture() {
    RingLog::close();
    if (!path_.empty()) std::remove(path_.c_str());
  }
  RingLogCapture(const RingLogCapture&) = delete;
  RingLogCapture& operator=(const RingLogCapture&) = delete;

  std::string text() const {
    std::ifstream in(path_);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool contains(const std::string& piece) const { return text().find(piece) != std::string::npos; }

 private:
  std::string path_;
};
