// Answers download requests: on each new request it has the hardware shadow's table build
// the download commands for the request's chips (download(fapType, fapmask)), stamps the
// table's last activity time, and writes the commands into the response with the request's
// sequence number. Without a table the answer is an empty command list.
#pragma once

#include "platform/qor/Entity.h"
#include "platform/schanaccel/HwShadow.h"

namespace SchanAccel {

class DownloadRequestSm : public Qor::Entity {
 public:
  DownloadRequestSm(Qor::Name name, Qor::String8 fapType, const Qor::Ptr<DownloadRequest>& request,
                    const Qor::Ptr<DownloadResponse>& response, const Qor::Ptr<HwShadow>& hwShadow);
  const char* fwkType() const override { return "SchanAccel::DownloadRequestSm"; }

  class QorRequest : public Qor::Reactor<DownloadRequest> {
   public:
    QorRequest(DownloadRequestSm* owner, const Qor::Ptr<DownloadRequest>& r)
        : Qor::Reactor<DownloadRequest>(owner, r), owner_(owner) {}
    void onRequest() override { owner_->handleRequest(); }

   private:
    DownloadRequestSm* owner_;  // not owned
  };

  void handleRequest();

  const Qor::String8& fapType() const { return fapType_; }
  const Qor::Ptr<DownloadResponse>& response() const { return response_; }
  const Qor::Ptr<HwShadow>& hwShadow() const { return hwShadow_; }

 private:
  Qor::String8 fapType_;
  Qor::Ptr<DownloadResponse> response_;
  Qor::Ptr<HwShadow> hwShadow_;
  QorRequest request_;
};

}  // namespace SchanAccel
