/*
 * Stores each request with its response in a vector and searches it from the front, so lookups
 * cost a scan but the pairing order stays fixed.
 */
#include "platform/schanaccel/DownloadRequestResponsePairs.h"

#include "platform/qor/FatalAssertion.h"

namespace SchanAccel {

void DownloadRequestResponsePairs::responseIs(const Qor::Ptr<DownloadRequest>& request,
                                              const Qor::Ptr<DownloadResponse>& response) {
  Qor::assertThat(request && response, "a download pair needs a request and a response");
  for (Pair& p : pairs_) {
    if (p.request == request) {
      // Replacing in place keeps the pair's position, which DownloadSm relies on for the order of
      // its commands.
      p.response = response;
      return;
    }
  }
  pairs_.push_back(Pair{request, response});
}

Qor::Ptr<DownloadResponse> DownloadRequestResponsePairs::response(const Qor::Ptr<DownloadRequest>& request) const {
  for (const Pair& p : pairs_) {
    if (p.request == request) return p.response;
  }
  return nullptr;
}

}  // namespace SchanAccel
