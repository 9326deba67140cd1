// The RingLog ring-buffer trace: key events of an agent, kept in a file that holds the most
// recent records. One trace file per process.
//
// initialize opens the file; "%d" in the file name is replaced by the process id here (the
// name is never used as a printf format). The file is written in the directory named by
// RINGLOGDIR, or in the system's temporary directory when that is not set. Records made while
// no file is open are dropped.
#pragma once

#include <array>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/qor/Types.h"

namespace RingLog {

// Ring sizes, in records, of the ten record classes; the file keeps as many recent records
// as the ten sizes add up to.
struct SizeSpec {
  std::array<U32, 10> entries{};
};

// Opens (truncating) the trace file. A non-null text is written as the file's first line;
// flags and tuning are accepted for the library's interface and change nothing here. Returns
// whether a file is open afterwards; a second call closes the first file.
bool initialize(const std::string& fileName, const SizeSpec& sizes, const char* text, U32 flags, U32 tuning);
namespace detail {
// Whether a file is open: every record site asks, so the answer is one inline load. Set only by
// initialize, close and the file's rewrite.
inline bool& fileOpen() {
  static constinit bool open = false;
  return open;
}
}  // namespace detail
inline bool isOpen() { return detail::fileOpen(); }
// The path of the open file, or empty.
std::string path();
// Writes one record when a file is open.
void record(std::string_view text);
// Closes the file; later records are dropped.
void close();
// The file name with every "%d" replaced by the process id.
std::string expandPid(std::string_view fileName);

// One record made of the pieces' text forms, concatenated. Nothing is formatted when no file
// is open.
template <class... A>
void log(const A&... pieces) {
  if (!isOpen()) return;
  std::ostringstream s;
  (s << ... << pieces);
  record(s.str());
}

}  // namespace RingLog
