/*
 * Timestamped records go both to a bounded ring in memory and to a file that is flushed after each
 * write. The file grows by appending until it would exceed twice the ring's capacity, then is
 * rewritten from the ring, which spreads the cost of rewriting over many records. All functions
 * share one State, with no locking here.
 */
#include "platform/ringlog/RingLog.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>

#include "platform/qor/ActivityManager.h"

namespace RingLog {
namespace {

struct State {
  std::string path;
  std::ofstream file;
  std::size_t capacity = 0;
  std::string header;
  std::deque<std::string> ring;
  // Records the file holds.
  std::size_t fileRecords = 0;
};

State& state() {
  static State s;
  return s;
}

std::string directory() {
  if (const char* dir = std::getenv("RINGLOGDIR")) return dir;
  if (const char* tmp = std::getenv("TMPDIR")) return tmp;
  return "/tmp";
}

// Keeps the file at most twice the ring's size: when it would hold more, it is rewritten with
// the ring's records only.
void rewrite(State& s) {
  // The stream must be closed first, because opening one that is already open fails. If reopening
  // fails, record() drops later records.
  s.file.close();
  s.file.open(s.path, std::ios::out | std::ios::trunc);
  detail::fileOpen() = s.file.is_open();
  if (!s.header.empty()) s.file << s.header << '\n';
  for (const std::string& r : s.ring) s.file << r << '\n';
  s.file.flush();
  s.fileRecords = s.ring.size();
}

}  // namespace

std::string expandPid(std::string_view fileName) {
  const std::string pid = std::to_string(::getpid());
  std::string out;
  for (std::size_t i = 0; i < fileName.size(); ++i) {
    // Each "%d" is replaced, so with process id 42 "log%d" becomes "log42"; other percent signs
    // stay.
    if (fileName[i] == '%' && i + 1 < fileName.size() && fileName[i + 1] == 'd') {
      out += pid;
      ++i;
    } else {
      out += fileName[i];
    }
  }
  return out;
}

bool initialize(const std::string& fileName, const SizeSpec& sizes, const char* text, U32 /*flags*/,
                U32 /*tuning*/) {
  State& s = state();
  // Ends any earlier log and empties its ring, even when the new file then fails to open.
  close();
  std::size_t capacity = 0;
  for (U32 n : sizes.entries) capacity += n;
  // At least one record is kept, so the ring is never empty when a rewrite copies it.
  s.capacity = capacity == 0 ? 1 : capacity;
  s.header = text == nullptr ? std::string() : std::string(text);
  const std::string name = expandPid(fileName);
  s.path = name.find('/') == std::string::npos ? directory() + "/" + name : name;
  s.file.open(s.path, std::ios::out | std::ios::trunc);
  if (!s.file.is_open()) {
    s.path.clear();
    return false;
  }
  detail::fileOpen() = true;
  if (!s.header.empty()) s.file << s.header << '\n';
  s.file.flush();
  return true;
}

std::string path() { return isOpen() ? state().path : std::string(); }

void record(std::string_view text) {
  State& s = state();
  if (!s.file.is_open()) return;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.6f ", Qor::now());
  std::string line = stamp;
  line += text;
  s.ring.push_back(line);
  if (s.ring.size() > s.capacity) s.ring.pop_front();
  // With capacity 3 the file takes six records; the seventh triggers a rewrite with the latest
  // three. The new line is already in the ring, so appending it as well would duplicate it.
  if (s.fileRecords + 1 > 2 * s.capacity) {
    rewrite(s);
    return;
  }
  s.file << line << '\n';
  s.file.flush();
  ++s.fileRecords;
}

void close() {
  State& s = state();
  if (s.file.is_open()) s.file.close();
  detail::fileOpen() = false;
  s.path.clear();
  s.ring.clear();
  s.fileRecords = 0;
}

}  // namespace RingLog
