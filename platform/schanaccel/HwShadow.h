// The hardware shadow: the hardware table that downloads replay, and the named download
// requests and responses through which the download machinery asks for it.
#pragma once

#include <map>

#include "platform/qor/Entity.h"
#include "platform/schanaccel/DownloadRequest.h"
#include "platform/schanaccel/DownloadResponse.h"
#include "platform/schanaccel/HwTableBase.h"

namespace SchanAccel {

class HwShadow : public Qor::Entity {
 public:
  explicit HwShadow(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "SchanAccel::HwShadow"; }

  const Qor::Ptr<HwTableBase>& hwTable() const { return hwTable_; }
  void hwTableIs(const Qor::Ptr<HwTableBase>& table) { hwTable_ = table; }

  // Makes the request (or response) of that name, or keeps the one that exists.
  Qor::Ptr<DownloadRequest> downloadRequestIs(const Qor::Name& name);
  Qor::Ptr<DownloadRequest> downloadRequest(const Qor::Name& name) const;
  Qor::Ptr<DownloadResponse> downloadResponseIs(const Qor::Name& name);
  Qor::Ptr<DownloadResponse> downloadResponse(const Qor::Name& name) const;

 private:
  Qor::Ptr<HwTableBase> hwTable_;
  std::map<Qor::Name, Qor::Ptr<DownloadRequest>> downloadRequest_;
  std::map<Qor::Name, Qor::Ptr<DownloadResponse>> downloadResponse_;
};

}  // namespace SchanAccel
