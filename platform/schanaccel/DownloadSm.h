// Downloads the hardware table into every coprocessor that the coprocessor status lists, one
// coprocessor at a time: it asks each download request of its pairs for the coprocessor's
// chips, runs the answered commands (in pair order, as one batch) through the download ring
// on those chips, and when they have completed records the coprocessor in
// downloadedCoprocessor with its download generation raised by one. A coprocessor that
// changes while its download runs is downloaded again afterwards; one that leaves the status
// is removed from downloadedCoprocessor and an unfinished download of it is not recorded.
//
// The owner switches notification on; the coprocessors listed when the machine is made are
// downloaded from the constructor on.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qor/Clock.h"
#include "platform/qor/Entity.h"
#include "platform/schanaccel/CmdRingRunner.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/schanaccel/DownloadRequestResponsePairs.h"
#include "platform/schanaccel/SchanAccelCmdRing.h"

namespace SchanAccel {

class DownloadSm : public Qor::Entity {
 public:
  // healthTimer is kept for the coprocessor's health checks; the simulated coprocessor never
  // stalls, so nothing is armed on it.
  DownloadSm(Qor::Name name, const Qor::Ptr<const CoprocessorStatus>& coprocessorStatus,
             const Qor::Ptr<CoprocessorStatus>& downloadedCoprocessor,
             const Qor::Ptr<DownloadRequestResponsePairs>& pairs, const Qor::Ptr<SchanAccelCmdRing>& downloadCmdRing,
             const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<const Qor::Clock>& healthTimer, U32 accelIndex);
  ~DownloadSm() override;
  const char* fwkType() const override { return "SchanAccel::DownloadSm"; }

  class QorCoprocessorStatus : public Qor::Reactor<const CoprocessorStatus> {
   public:
    QorCoprocessorStatus(DownloadSm* owner, const Qor::Ptr<const CoprocessorStatus>& s)
        : Qor::Reactor<const CoprocessorStatus>(owner, s), owner_(owner) {}
    void onCoprocessor(const Qor::String8& name) override { owner_->handleCoprocessor(name); }

   private:
    DownloadSm* owner_;  // not owned
  };
  class QorDownloadResponse : public Qor::Reactor<DownloadResponse> {
   public:
    QorDownloadResponse(DownloadSm* owner, const Qor::Ptr<DownloadResponse>& r)
        : Qor::Reactor<DownloadResponse>(owner, r), owner_(owner) {}
    void onResponse() override { owner_->handleDownloadResponse(); }

   private:
    DownloadSm* owner_;  // not owned
  };
  class QorCmdRingStatus : public Qor::Reactor<CmdRingStatus> {
   public:
    QorCmdRingStatus(DownloadSm* owner, const Qor::Ptr<CmdRingStatus>& s)
        : Qor::Reactor<CmdRingStatus>(owner, s), owner_(owner) {}
    void onCompletedVersion() override { owner_->handleDownloadCompleted(); }

   private:
    DownloadSm* owner_;  // not owned
  };

  void handleCoprocessor(const Qor::String8& name);
  void handleDownloadResponse();
  void handleDownloadCompleted();

  const Qor::Ptr<CoprocessorStatus>& downloadedCoprocessor() const { return downloadedCoprocessor_; }
  const Qor::Ptr<SchanAccelCmdRing>& downloadCmdRing() const { return downloadCmdRing_; }
  const Qor::Ptr<const Qor::Clock>& healthTimer() const { return healthTimer_; }
  U32 accelIndex() const { return accelIndex_; }
  // The coprocessor whose download runs; empty when none does.
  Qor::String8 downloading() const { return job_ ? job_->name : Qor::String8(); }

 private:
  struct Job {
    Qor::String8 name;
    Fapmask fapmask;
    U64 seq = 0;
    std::vector<bool> answered;  // per pair
    std::vector<Qor::Ptr<SchanCmds>> cmds;
    bool enqueued = false;
    U64 enqueueVersion = 0;
    bool again = false;      // the coprocessor changed meanwhile: download it once more
    bool cancelled = false;  // the coprocessor left the status meanwhile
  };

  void startNext();
  void finish();

  Qor::Ptr<const CoprocessorStatus> coprocessorStatus_;
  Qor::Ptr<CoprocessorStatus> downloadedCoprocessor_;
  Qor::Ptr<DownloadRequestResponsePairs> pairs_;
  Qor::Ptr<SchanAccelCmdRing> downloadCmdRing_;
  Qor::Ptr<const Qor::Clock> healthTimer_;
  U32 accelIndex_;
  Qor::Ptr<CmdRingConfig> cmdRingConfig_;
  Qor::Ptr<CmdRingStatus> cmdRingStatus_;
  std::unique_ptr<CmdRingRunner> runner_;
  std::deque<Qor::String8> waiting_;
  std::optional<Job> job_;
  U64 seq_ = 0;
  std::map<Qor::String8, U64> generation_;
  QorCoprocessorStatus qorCoprocessorStatus_;
  std::vector<std::unique_ptr<QorDownloadResponse>> qorDownloadResponses_;
  QorCmdRingStatus qorCmdRingStatus_;
};

}  // namespace SchanAccel
