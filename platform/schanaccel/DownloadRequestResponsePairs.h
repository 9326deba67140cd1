// The download requests a download state machine issues, each paired with the response that
// answers it, in the order they were paired.
#pragma once

#include <vector>

#include "platform/qor/Entity.h"
#include "platform/schanaccel/DownloadRequest.h"
#include "platform/schanaccel/DownloadResponse.h"

namespace SchanAccel {

class DownloadRequestResponsePairs : public Qor::Entity {
 public:
  struct Pair {
    Qor::Ptr<DownloadRequest> request;
    Qor::Ptr<DownloadResponse> response;
  };

  explicit DownloadRequestResponsePairs(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "SchanAccel::DownloadRequestResponsePairs"; }

  // Pairs a request with its response; pairing the request again replaces its response.
  void responseIs(const Qor::Ptr<DownloadRequest>& request, const Qor::Ptr<DownloadResponse>& response);
  Qor::Ptr<DownloadResponse> response(const Qor::Ptr<DownloadRequest>& request) const;
  const std::vector<Pair>& pairs() const { return pairs_; }

 private:
  std::vector<Pair> pairs_;
};

inline Qor::Ptr<DownloadRequestResponsePairs> downloadRequestResponsePairsFactory(const Qor::Name& name) {
  return Qor::makePtr<DownloadRequestResponsePairs>(name);
}

}  // namespace SchanAccel
