#include "cli/CliSocketWriter.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Hardware::VornMact {
namespace {

constexpr std::size_t kMinPieceBytes = 512;

// A local stream socket takes a send whole or not at all while it fits one buffer of the
// connection, at most half its send buffer: a quarter leaves room for the overhead. Such a
// buffer leaves the connection's count of what it holds only once the requester has taken
// all of it, so small pieces let taking be seen.
std::size_t pieceBytesOf(int socket) {
  int sendBuffer = 0;
  socklen_t length = sizeof sendBuffer;
  if (::getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &sendBuffer, &length) != 0 || sendBuffer <= 0) {
    return kMinPieceBytes;
  }
  return std::clamp(std::size_t(sendBuffer) / 4, kMinPieceBytes, CliSocketWriter::kPieceBytes);
}

}  // namespace

CliSocketWriter::CliSocketWriter(const Qor::PtrInterface* owner, int socket, std::string text,
                                 std::function<void()> ended, Qor::Seconds noProgressLimit)
    : socket_(socket),
      connection_(socket),
      text_(std::move(text)),
      total_(text_.size()),
      pieceBytes_(pieceBytesOf(socket)),
      ended_(std::move(ended)),
      noProgressLimit_(noProgressLimit),
      writable_(owner, this),
      progressCheck_(owner, this) {}

CliSocketWriter::~CliSocketWriter() {
  if (socket_ >= 0) ::close(socket_);
}

bool CliSocketWriter::start() {
  sendSome();
  if (isEnded()) return true;
  progressIs();
  writable_.watchIs(socket_, POLLOUT);
  return false;
}

void CliSocketWriter::handleWritable() {
  const bool progress = sendSome();
  if (isEnded()) {
    ended_();  // last: it may destroy this writer
    return;
  }
  if (progress) progressIs();
}

void CliSocketWriter::handleProgressCheck() {
  const int held = queued();
  if (held < lastQueued_) {
    progressIs();
    return;
  }
  if (Qor::now() - lastProgress_ < noProgressLimit_) {
    progressCheck_.timeMinIs(Qor::now() + noProgressLimit_ / kProgressChecksPerLimit);
    return;
  }
  noProgress_ = true;
  lost_ = true;
  end();
  ended_();  // last: it may destroy this writer
}

void CliSocketWriter::progressIs() {
  lastProgress_ = Qor::now();
  lastQueued_ = queued();
  progressCheck_.timeMinIs(lastProgress_ + noProgressLimit_ / kProgressChecksPerLimit);
}

int CliSocketWriter::queued() const {
  int held = 0;
  // Without the count, only accepted sends are seen as taking.
  if (::ioctl(socket_, SIOCOUTQ, &held) != 0) return lastQueued_;
  return held;
}

bool CliSocketWriter::sendSome() {
  const U64 before = sent_;
  while (sent_ < total_) {
    std::size_t piece = std::min<U64>(pieceBytes_, total_ - sent_);
    if (sent_ + piece < total_) {
      // Up to the last line end in the piece; a piece without one goes as it is.
      const char* from = text_.data() + sent_;
      const void* lineEnd = ::memrchr(from, '\n', piece);
      if (lineEnd != nullptr) piece = std::size_t(static_cast<const char*>(lineEnd) - from) + 1;
    }
    const ssize_t n = ::send(socket_, text_.data() + sent_, piece, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      sent_ += U64(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return sent_ != before;
    } else {
      lost_ = true;  // the requester went (EPIPE, ECONNRESET) or the socket is unusable
      break;
    }
  }
  end();
  return sent_ != before;
}

void CliSocketWriter::end() {
  writable_.watchDel();
  progressCheck_.timeMinIs(Qor::kNever);
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  std::string().swap(text_);
}

}  // namespace Hardware::VornMact
