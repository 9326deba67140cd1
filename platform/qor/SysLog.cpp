/*
 * Messages pass through a per-handle rate limit and, if let through, are appended to one
 * process-wide record list. Each handle keeps its own window, burst count and running total, all
 * measured on the activity manager's clock. The text is built beforehand by logText(), which puts
 * already converted arguments into a printf-like format, so no argument is ever read as a format.
 */
#include "platform/qor/SysLog.h"

#include <cctype>
#include <string_view>

#include "platform/qor/ActivityManager.h"

namespace Qor {
namespace {

std::vector<SysLogRecord>& records() {
  static std::vector<SysLogRecord> r;
  return r;
}

bool isPlaceholderModifier(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) ||
         std::string_view("-+ #.lhzjt").find(c) != std::string_view::npos;
}

}  // namespace

LogHandle::LogHandle(std::string name, int severity, Seconds interval, Seconds burst, U32 count)
    : LogHandle(std::move(name), severity, {}, {}, {}, interval, burst, count) {}

LogHandle::LogHandle(std::string name, int severity, std::string format, std::string explanation,
                     std::string recommendedAction, Seconds interval, Seconds burst, U32 count)
    : name_(std::move(name)),
      severity_(severity),
      format_(std::move(format)),
      explanation_(std::move(explanation)),
      recommendedAction_(std::move(recommendedAction)),
      interval_(interval),
      burst_(burst),
      count_(count) {}

bool LogHandle::log(const std::string& text) const {
  const Clock& clock = *activityManager()->clock();
  const Seconds t = clock.now();
  // Handles live for the process; a new loop (every test has its own) or a clock that went
  // back starts the limit afresh instead of holding messages back for a stale window.
  if (clock.id() != clockId_ || t < windowStart_) {
    clockId_ = clock.id();
    windowStart_ = -1.0;
    inWindow_ = 0;
    total_ = 0;
  }
  // This total outlasts the windows: once count_ messages have passed, the handle stays silent
  // until the clock changes or goes back.
  if (count_ != 0 && total_ >= count_) return false;
  // A window opens with the first message after the last one expired, not on a fixed grid. With
  // interval 10 and burst 2, messages at 0 and 1 pass, one at 2 is dropped, and one at 10 opens a
  // new window.
  if (windowStart_ < 0 || t - windowStart_ >= interval_) {
    windowStart_ = t;
    inWindow_ = 0;
  }
  if (inWindow_ >= burst_) return false;
  inWindow_ += 1;
  ++total_;
  records().push_back(SysLogRecord{name_, severity_, text});
  return true;
}

std::string logText(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    // Flags and widths are skipped, not applied: "%-5s: %d%%" with "a" and "3" gives "a: 3%". A
    // space counts as a flag, so a literal percent sign needs "%%".
    std::size_t end = i + 1;
    while (end < format.size() && isPlaceholderModifier(format[end])) ++end;
    const bool placeholder = end < format.size() && std::isalpha(static_cast<unsigned char>(format[end]));
    if (!placeholder || next >= args.size()) {
      out += format[i++];
      continue;
    }
    out += args[next++];
    i = end + 1;
  }
  return out;
}

const std::vector<SysLogRecord>& sysLogRecords() { return records(); }
void sysLogRecordsClear() { records().clear(); }

}  // namespace Qor
