/*
 * Runs downloads as a chain of one job at a time. startNext takes a name from waiting_ and sends
 * the requests; handleDownloadResponse gathers the answers and puts them on the ring as one batch;
 * handleDownloadCompleted sees the batch's version complete and calls finish, which records the
 * result and calls startNext again. Status changes enter through handleCoprocessor, which edits
 * waiting_ or flags the running job. Responses and status writes notify synchronously, so these
 * methods can be entered again from within one another, and job_ has to be consistent before each
 * such call.
 */
#include "platform/schanaccel/DownloadSm.h"

#include <algorithm>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"

namespace SchanAccel {
namespace {

const Qor::TraceFacility& kTrace = Qor::traceFacility("SchanAccel");

}  // namespace

DownloadSm::DownloadSm(Qor::Name name, const Qor::Ptr<const CoprocessorStatus>& coprocessorStatus,
                       const Qor::Ptr<CoprocessorStatus>& downloadedCoprocessor,
                       const Qor::Ptr<DownloadRequestResponsePairs>& pairs,
                       const Qor::Ptr<SchanAccelCmdRing>& downloadCmdRing, const Qor::Ptr<const Qor::Clock>& clock,
                       const Qor::Ptr<const Qor::Clock>& healthTimer, U32 accelIndex)
    : Qor::Entity(name),
      coprocessorStatus_(coprocessorStatus),
      downloadedCoprocessor_(downloadedCoprocessor),
      pairs_(pairs),
      downloadCmdRing_(downloadCmdRing),
      healthTimer_(healthTimer),
      accelIndex_(accelIndex),
      cmdRingConfig_(cmdRingConfigFactory(name + "Config")),
      cmdRingStatus_(cmdRingStatusFactory(name + "Status")),
      runner_(std::make_unique<CmdRingRunner>(this, downloadCmdRing, clock, accelIndex)),
      qorCoprocessorStatus_(this, coprocessorStatus),
      qorCmdRingStatus_(this, cmdRingStatus_) {
  Qor::assertThat(coprocessorStatus_ && downloadedCoprocessor_ && pairs_,
                  "DownloadSm needs its coprocessor statuses and download pairs");
  // The lane has to exist before startNext below, which can already queue a batch on this
  // configuration.
  runner_->laneIs(cmdRingConfig_, cmdRingStatus_);
  for (const auto& pair : pairs_->pairs()) {
    qorDownloadResponses_.push_back(std::make_unique<QorDownloadResponse>(this, pair.response));
  }
  for (const Qor::String8& cop : coprocessorStatus_->coprocessor().keys()) waiting_.push_back(cop);
  startNext();
}

DownloadSm::~DownloadSm() = default;

void DownloadSm::handleCoprocessor(const Qor::String8& name) {
  const Coprocessor c = coprocessorStatus_->coprocessor(name);
  QTRACE(kTrace, 5, "DownloadSm::handleCoprocessor " << name << " " << c);
  const bool current = job_ && job_->name == name;
  if (c.valid()) {
    if (current) {
      // The running job keeps the mask it started with, so a change only marks it for another
      // round. If the coprocessor leaves and returns during its download, both flags are set: the
      // old download goes unrecorded and a new one follows.
      job_->again = true;
    } else if (std::find(waiting_.begin(), waiting_.end(), name) == waiting_.end()) {
      waiting_.push_back(name);
    }
  } else {
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), name), waiting_.end());
    if (current) job_->cancelled = true;
    downloadedCoprocessor_->coprocessorDel(name);
  }
  startNext();
}

void DownloadSm::startNext() {
  while (!job_ && !waiting_.empty()) {
    const Qor::String8 name = waiting_.front();
    waiting_.pop_front();
    const Coprocessor c = coprocessorStatus_->coprocessor(name);
    if (!c.valid()) continue;
    // The new number tells this job's answers from those left over from earlier ones.
    job_ = Job{name, c.fapmask(), ++seq_, std::vector<bool>(pairs_->pairs().size(), false),
               std::vector<Qor::Ptr<SchanCmds>>(pairs_->pairs().size())};
    QTRACE(kTrace, 3, "DownloadSm::startNext download " << name << " " << c.fapmask());
    // Copied because a request can be answered during the loop, and the last answer may finish the
    // job and reset job_ while requestIs still holds the reference.
    const U64 seq = job_->seq;
    const Fapmask fapmask = job_->fapmask;
    for (const auto& pair : pairs_->pairs()) pair.request->requestIs(seq, fapmask);
    // Responses written while this machine's reactors are not yet active are read here.
    handleDownloadResponse();
  }
}

void DownloadSm::handleDownloadResponse() {
  QTRACE(kTrace, 9, "DownloadSm::handleDownloadResponse " << downloading());
  if (!job_ || job_->enqueued) return;
  const auto& pairs = pairs_->pairs();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // Skips pairs already taken and responses that still carry another job's number. With job 5
    // running, a response at 4 stays unanswered until it is rewritten with 5.
    if (job_->answered[i] || pairs[i].response->seq() != job_->seq) continue;
    job_->answered[i] = true;
    job_->cmds[i] = pairs[i].response->cmds();
  }
  if (std::find(job_->answered.begin(), job_->answered.end(), false) != job_->answered.end()) return;

  Qor::Ptr<SchanCmds> all = schanCmdsFactory();
  for (const auto& cmds : job_->cmds) {
    if (!cmds) continue;
    for (const auto& cmd : cmds->cmds()) all->cmdIs(cmd);
  }
  // Set before anything below can notify, so that a further response does not queue the batch
  // twice.
  job_->enqueued = true;
  // With no chips to address there is nothing to run, so the job ends here without using the ring.
  if (job_->fapmask.empty()) {
    finish();
    return;
  }
  runner_->targetsIs(job_->fapmask);
  cmdRingConfig_->cmdBatchEnq(all);
  cmdRingConfig_->enqueueVersionInc(1);
  // Remembered as the finish line: if this batch raises the version from 3 to 4, the job ends once
  // completedVersion reaches 4.
  job_->enqueueVersion = cmdRingConfig_->enqueueVersion();
  runner_->runSoon();
}

void DownloadSm::handleDownloadCompleted() {
  QTRACE(kTrace, 9, "DownloadSm::handleDownloadCompleted " << cmdRingStatus_->completedVersion());
  // The entries are dropped unread; the version alone decides whether the job is done.
  while (cmdRingStatus_->cmdsCompletedDeq()) {
  }
  cmdRingConfig_->completedVersionAckIs(cmdRingStatus_->completedVersion());
  if (job_ && job_->enqueued && cmdRingStatus_->completedVersion() >= job_->enqueueVersion) finish();
}

void DownloadSm::finish() {
  // The job is moved out and job_ cleared before the status write, whose listeners may call back
  // in, and because startNext does nothing while job_ is set.
  Job job = std::move(*job_);
  job_.reset();
  if (!job.cancelled) {
    // The count is kept when a coprocessor is removed, so one downloaded twice that leaves and
    // returns is recorded with 3, not 1.
    const U64 generation = ++generation_[job.name];
    QTRACE(kTrace, 3, "DownloadSm::finish downloaded " << job.name << " generation " << generation);
    downloadedCoprocessor_->coprocessorIs(job.name, Coprocessor(job.fapmask, generation));
  }
  // A repeat goes ahead of the other waiting names, but only if the coprocessor is still listed.
  if (job.again && coprocessorStatus_->coprocessor(job.name).valid()) waiting_.push_front(job.name);
  startNext();
}

}  // namespace SchanAccel
