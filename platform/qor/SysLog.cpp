#include "platform/qor/SysLog.h"

#include <cstdio>

#include "platform/qor/ActivityManager.h"

namespace Qor {
namespace {

std::vector<SysLogRecord>& records() {
  static std::vector<SysLogRecord> r;
  return r;
}

}  // namespace

LogHandle::LogHandle(std::string name, int severity, Seconds interval, Seconds burst, U32 count)
    : name_(std::move(name)), severity_(severity), interval_(interval), burst_(burst), count_(count) {}

bool LogHandle::log(const std::string& text) const {
  if (count_ != 0 && total_ >= count_) return false;
  const Seconds t = Qor::now();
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

const std::vector<SysLogRecord>& sysLogRecords() { return records(); }
void sysLogRecordsClear() { records().clear(); }

}  // namespace Qor
