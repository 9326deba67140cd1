// Rate-limited system-log messages. A handle names a message, its severity and its limit:
// at most `burst` messages pass per `interval` seconds of the activity loop's clock (after
// `count` of them when count is non-zero, none pass). Held-back messages are dropped. The
// limit starts afresh on a new loop's clock.
// Every message that passes goes to one recorder that tests can read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/qor/Types.h"
#include "platform/qor/ValueText.h"

namespace Qor {

struct SysLogRecord {
  std::string name;
  int severity;
  std::string text;
};

class LogHandle {
 public:
  LogHandle(std::string name, int severity, Seconds interval, Seconds burst, U32 count);
  // A message with its format (placeholders such as %s and %d, filled by Qor::log), its
  // explanation and its recommended action.
  LogHandle(std::string name, int severity, std::string format, std::string explanation,
            std::string recommendedAction, Seconds interval, Seconds burst, U32 count);
  const std::string& name() const { return name_; }
  int severity() const { return severity_; }
  const std::string& format() const { return format_; }
  const std::string& explanation() const { return explanation_; }
  const std::string& recommendedAction() const { return recommendedAction_; }
  // Logs text; returns whether it passed the rate limit.
  bool log(const std::string& text) const;

 private:
  std::string name_;
  int severity_;
  std::string format_;
  std::string explanation_;
  std::string recommendedAction_;
  Seconds interval_;
  Seconds burst_;
  U32 count_;
  mutable U64 clockId_ = 0;
  mutable Seconds windowStart_ = -1.0;
  mutable Seconds inWindow_ = 0;
  mutable U32 total_ = 0;
};

// The format with each placeholder (%, optional flags, width and length letters, then a
// conversion letter) replaced by the next argument in turn and "%%" by "%". The arguments are
// text, never a format themselves. Placeholders without an argument stay as written.
std::string logText(std::string_view format, const std::vector<std::string>& args);

// Raises the handle's message with its placeholders filled from args (their text forms).
template <class... A>
bool log(const LogHandle& handle, const A&... args) {
  return handle.log(logText(handle.format(), {toText(args)...}));
}

// The recorder of every message that passed; recording can be cleared by tests.
const std::vector<SysLogRecord>& sysLogRecords();
void sysLogRecordsClear();

}  // namespace Qor
