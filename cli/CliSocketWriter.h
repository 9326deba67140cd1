// Writes one report to a requester's connection synchronously, from the activity loop,
// without letting one requester hold the loop: text is gathered in a bounded buffer and sent
// with non-blocking sends; while the connection takes nothing the writer waits for it, for at
// most waitBudget in all over the report. A requester that has gone, or that has kept the
// writer waiting that long, loses its connection: nothing more is sent and the rest of its
// report is dropped. Sends never raise the broken-pipe signal.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/qor/Types.h"

namespace Hardware::VornMact {

class CliSocketWriter {
 public:
  static constexpr std::size_t kBufferBytes = 64 * 1024;
  static constexpr Qor::Seconds kDefaultWaitBudget = 3.0;

  // Owns socket from now on; it is closed exactly once, by close() or the destructor.
  explicit CliSocketWriter(int socket, Qor::Seconds waitBudget = kDefaultWaitBudget);
  ~CliSocketWriter();
  CliSocketWriter(const CliSocketWriter&) = delete;
  CliSocketWriter& operator=(const CliSocketWriter&) = delete;

  void write(std::string_view text);
  // Sends what is gathered, then closes the socket.
  void close();

  // The connection was lost: the requester went, or kept the writer waiting too long.
  bool failed() const { return failed_; }
  bool waitBudgetSpent() const { return waitBudgetSpent_; }
  U64 bytesSent() const { return bytesSent_; }

 private:
  void flush();
  // Waits until the socket takes more; false when the wait budget is spent.
  bool waitWritable();

  int socket_;
  std::chrono::steady_clock::duration waitLeft_;
  std::string buffer_;
  bool failed_ = false;
  bool waitBudgetSpent_ = false;
  U64 bytesSent_ = 0;
};

}  // namespace Hardware::VornMact
