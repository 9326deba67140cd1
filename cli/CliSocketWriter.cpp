/*
 * Gathers report text and pushes it out with non-blocking sends. write() fills the buffer, flush()
 * empties it, and waitWritable() is entered only when the socket is full. failed_ is never reset,
 * so after a failure later writes return at once and close() merely closes the socket.
 */
#include "cli/CliSocketWriter.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace Hardware::VornMact {

CliSocketWriter::CliSocketWriter(int socket, Qor::Seconds waitBudget)
    : socket_(socket),
      waitLeft_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(waitBudget > 0.0 ? waitBudget : 0.0))) {
  buffer_.reserve(kBufferBytes);
}

CliSocketWriter::~CliSocketWriter() { close(); }

void CliSocketWriter::write(std::string_view text) {
  if (failed_ || socket_ < 0) return;
  // Earlier text has to leave first to keep the order. It also leaves the buffer empty before an
  // oversized text is swapped in below.
  if (buffer_.size() + text.size() > kBufferBytes) flush();
  if (text.size() >= kBufferBytes) {
    // Too big to gather: sent on its own.
    std::string big(text);
    buffer_.swap(big);
    flush();
    // Puts the reserved storage back for the next writes.
    buffer_.swap(big);
    return;
  }
  buffer_.append(text);
}

void CliSocketWriter::close() {
  if (socket_ < 0) return;
  flush();
  ::close(socket_);
  socket_ = -1;
}

void CliSocketWriter::flush() {
  std::size_t sent = 0;
  while (!failed_ && sent < buffer_.size()) {
    const ssize_t n = ::send(socket_, buffer_.data() + sent, buffer_.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      sent += std::size_t(n);
      bytesSent_ += U64(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitWritable()) failed_ = true;
    } else {
      failed_ = true;  // the requester went (EPIPE, ECONNRESET) or the socket is unusable
    }
  }
  // Cleared after a failure too, which drops the unsent rest.
  buffer_.clear();
}

bool CliSocketWriter::waitWritable() {
  using Clock = std::chrono::steady_clock;
  // The budget is shared by all waits: after one wait of 2 s out of 3 s, the next gets 1 s.
  // Rounding up to milliseconds keeps a small remainder from polling with a zero timeout.
  while (waitLeft_ > Clock::duration::zero()) {
    const auto start = Clock::now();
    const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(waitLeft_).count();
    pollfd p{socket_, POLLOUT, 0};
    const int ready = ::poll(&p, 1, int(std::min<decltype(leftMs)>(leftMs, std::numeric_limits<int>::max())));
    waitLeft_ -= Clock::now() - start;
    if (ready > 0) return true;  // writable, or an error the next send reports
    if (ready < 0 && errno != EINTR) return false;
  }
  waitBudgetSpent_ = true;
  return false;
}

}  // namespace Hardware::VornMact
