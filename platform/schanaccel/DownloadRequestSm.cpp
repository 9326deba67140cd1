/*
 * Turns a request notification into a written response in one synchronous pass: the table builds
 * the commands, and the response carries them back under the request's sequence number.
 */
#include "platform/schanaccel/DownloadRequestSm.h"

#include "platform/qor/ActivityManager.h"
#include "platform/qor/Trace.h"

namespace SchanAccel {
namespace {

const Qor::TraceFacility& kTrace = Qor::traceFacility("SchanAccel");

}  // namespace

DownloadRequestSm::DownloadRequestSm(Qor::Name name, Qor::String8 fapType, const Qor::Ptr<DownloadRequest>& request,
                                     const Qor::Ptr<DownloadResponse>& response, const Qor::Ptr<HwShadow>& hwShadow)
    : Qor::Entity(std::move(name)),
      fapType_(std::move(fapType)),
      response_(response),
      hwShadow_(hwShadow),
      request_(this, request) {}

void DownloadRequestSm::handleRequest() {
  const Qor::Ptr<DownloadRequest>& request = request_.notifier();
  QTRACE(kTrace, 5, "DownloadRequestSm::handleRequest seq=" << request->seq() << " " << request->fapmask());
  Qor::Ptr<HwTableBase> table = hwShadow_ ? hwShadow_->hwTable() : nullptr;
  Qor::Ptr<SchanCmds> cmds = table ? table->download(fapType_, request->fapmask()) : nullptr;
  // A missing table or a null result still yields a list, because DownloadSm waits until each pair
  // has answered with the current number.
  if (!cmds) cmds = schanCmdsFactory();
  if (table) table->lastActivityTimeIs(Qor::now());
  // Written last, since it notifies at once and the listener may already start the download.
  if (response_) response_->responseIs(request->seq(), cmds);
}

}  // namespace SchanAccel
