// Delivers one report to a requester's connection from the activity loop without ever
// waiting on the requester: what the connection does not take now is sent when the loop sees
// it ready for more (a readiness watch on the socket). The report is sent in small pieces that
// end at a line boundary, each of which a local stream connection takes whole or not at all,
// so the text a requester gets ends at a row even when the rest is dropped.
//
// A requester that takes nothing for noProgressLimit on the loop's clock, or that has gone,
// loses its connection and the rest of its report; the text is freed when the delivery ends.
// Taking is seen as sends the connection accepts and, while it is full, as what it holds
// shrinking, which a check looks at every sixth of the limit; the system counts what a
// connection holds by whole pieces. So a requester is dropped between noProgressLimit and
// noProgressLimit plus one check after it last finished taking a piece. Sends never raise
// the broken-pipe signal.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/FdReactor.h"

namespace Hardware::VornMact {

class CliSocketWriter {
 public:
  static constexpr Qor::Seconds kDefaultNoProgressLimit = 3.0;
  static constexpr int kProgressChecksPerLimit = 6;
  // The most text one send carries; a requester's taking is seen piece by piece.
  static constexpr std::size_t kPieceBytes = 4096;

  // Owns socket from now on; it is closed exactly once, when the delivery ends or with the
  // writer. owner switches the writer's watch and timer on and off (not owned). ended runs
  // when a delivery that start() left going ends, from the loop; it may destroy the writer.
  CliSocketWriter(const Qor::PtrInterface* owner, int socket, std::string text, std::function<void()> ended,
                  Qor::Seconds noProgressLimit = kDefaultNoProgressLimit);
  ~CliSocketWriter();
  CliSocketWriter(const CliSocketWriter&) = delete;
  CliSocketWriter& operator=(const CliSocketWriter&) = delete;

  // Sends what the connection takes now; true when the delivery has ended already (the whole
  // text sent, or the connection lost), in which case ended does not run.
  bool start();

  bool isEnded() const { return socket_ < 0; }
  // The socket's number, for traces; it stays when the socket is closed.
  int connection() const { return connection_; }
  // The connection was lost: the requester went, or took nothing for noProgressLimit.
  bool lost() const { return lost_; }
  bool noProgress() const { return noProgress_; }
  U64 bytesSent() const { return sent_; }
  U64 bytesTotal() const { return total_; }
  // The memory held for the text; none once the delivery has ended.
  std::size_t bytesHeld() const { return isEnded() ? 0 : text_.capacity(); }

 private:
  class QorWritable : public Qor::FdReactor {
   public:
    QorWritable(const Qor::PtrInterface* owner, CliSocketWriter* writer) : Qor::FdReactor(owner), writer_(writer) {}
    void onReady(short) override { writer_->handleWritable(); }

   private:
    CliSocketWriter* writer_;  // not owned
  };
  class QorProgressCheck : public Qor::ClockReactor {
   public:
    QorProgressCheck(const Qor::PtrInterface* owner, CliSocketWriter* writer)
        : Qor::ClockReactor(owner, Qor::activityManager()->clock()), writer_(writer) {}
    void onTime() override { writer_->handleProgressCheck(); }

   private:
    CliSocketWriter* writer_;  // not owned
  };

  void handleWritable();
  void handleProgressCheck();
  // Sends pieces until the connection takes no more; true when something was taken.
  bool sendSome();
  // What the connection holds that the requester has not taken, as the system counts it.
  int queued() const;
  void progressIs();
  void end();

  int socket_;
  int connection_;
  std::string text_;
  U64 total_;
  U64 sent_ = 0;
  std::size_t pieceBytes_;
  std::function<void()> ended_;
  Qor::Seconds noProgressLimit_;
  Qor::Seconds lastProgress_ = 0.0;
  int lastQueued_ = 0;
  QorWritable writable_;
  QorProgressCheck progressCheck_;
  bool lost_ = false;
  bool noProgress_ = false;
};

}  // namespace Hardware::VornMact
