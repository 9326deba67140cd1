// The answer to a DownloadRequest: its sequence number and the commands of the download.
#pragma once

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/schanaccel/SchanCmd.h"

namespace SchanAccel {

class DownloadResponse : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onResponse() {}
  };

  explicit DownloadResponse(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "SchanAccel::DownloadResponse"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  U64 seq() const { return seq_; }
  const Qor::Ptr<SchanCmds>& cmds() const { return cmds_; }
  // Both fields are set before the notification, so a listener sees the number together with its
  // commands. There is no check for equal values: writing the same answer twice notifies twice.
  void responseIs(U64 seq, const Qor::Ptr<SchanCmds>& cmds) {
    seq_ = seq;
    cmds_ = cmds;
    notifiees_.notify(&Notifiee::onResponse);
  }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  // DownloadSm numbers its jobs from 1, so a response never written, still at 0, matches none of
  // them.
  U64 seq_ = 0;
  Qor::Ptr<SchanCmds> cmds_;
};

}  // namespace SchanAccel
