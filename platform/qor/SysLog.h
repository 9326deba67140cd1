// Rate-limited system-log messages. A handle names a message, its severity and its limit:
// at most `burst` messages pass per `interval` seconds of the activity loop's clock (after
// `count` of them when count is non-zero, none pass). Held-back messages are dropped.
// Every message that passes goes to one recorder that tests can read.
#pragma once

#include <string>
#include <vector>

#include "platform/qor/Types.h"

namespace Qor {

struct SysLogRecord {
  std::string name;
  int severity;
  std::string text;
};

class LogHandle {
 public:
  LogHandle(std::string name, int severity, Seconds interval, Seconds burst, U32 count);
  const std::string& name() const { return name_; }
  int severity() const { return severity_; }
  // Logs text; returns whether it passed the rate limit.
  bool log(const std::string& text) const;

 private:
  std::string name_;
  int severity_;
  Seconds interval_;
  Seconds burst_;
  U32 count_;
  mutable Seconds windowStart_ = -1.0;
  mutable Seconds inWindow_ = 0;
  mutable U32 total_ = 0;
};

// The recorder of every message that passed; recording can be cleared by tests.
const std::vector<SysLogRecord>& sysLogRecords();
void sysLogRecordsClear();

}  // namespace Qor
