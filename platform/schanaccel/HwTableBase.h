// The base of a hardware table that the download machinery replays into a coprocessor's
// chips: download(fapType, fapmask) returns the commands that rebuild the chips' copy of the
// table. The base holds the table's buffer and the time of its last download; its own
// operations do nothing and its command lists are empty.
#pragma once

#include "platform/qor/Entity.h"
#include "platform/schanaccel/Fapmask.h"
#include "platform/schanaccel/SchanCmd.h"

namespace SchanAccel {

class HwTableBase : public Qor::Entity {
 public:
  explicit HwTableBase(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "SchanAccel::HwTableBase"; }

  // Entries held.
  virtual U32 size() const { return 0; }
  // A command written through the table.
  virtual void processWriteCmd(const Qor::Ptr<SchanCmd>& cmd) { (void)cmd; }
  virtual bool doSanityCheck() const { return true; }
  // The commands that rebuild the table in the chips of fapmask, for chips of the FAP type
  // named by fapType.
  virtual Qor::Ptr<SchanCmds> download(const Qor::String8& fapType, const Fapmask& fapmask) {
    (void)fapType;
    (void)fapmask;
    return schanCmdsFactory();
  }
  // The commands that read the table back from the chips of fapmask, and the check of what
  // they read.
  virtual Qor::Ptr<SchanCmds> readCmdsForAudit(const Fapmask& fapmask) {
    (void)fapmask;
    return schanCmdsFactory();
  }
  virtual void doAudit(const Qor::Ptr<SchanCmds>& cmds) { (void)cmds; }
  virtual void bufIs(U8* buf) { buf_ = buf; }
  virtual void lastActivityTimeIs(Qor::Seconds t) { lastActivityTime_ = t; }

  U8* buf() const { return buf_; }
  Qor::Seconds lastActivityTime() const { return lastActivityTime_; }

 private:
  U8* buf_ = nullptr;  // not owned
  Qor::Seconds lastActivityTime_ = 0.0;
};

}  // namespace SchanAccel
