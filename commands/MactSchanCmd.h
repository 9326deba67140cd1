// The base of every S-channel command of the MAC table block: the chips it is for, the chip
// status, and its kind. A command is filled by the S-channel library when it writes the
// command's batch into a ring; the base itself has no message and cannot be filled.
#pragma once

#include "commands/MactCmdType.h"
#include "platform/qor/Ptr.h"
#include "platform/qor/Trace.h"
#include "platform/schanaccel/Fapmask.h"
#include "platform/vorn/DestinationId.h"
#include "platform/vorn/Status.h"
#include "platform/vorn/VornSchanCmdlet.h"

namespace Hardware::VornMact {

class MactSchanCmd : public Hardware::Vorn::VornSchanCmdlet {
 public:
  MactSchanCmd(const SchanAccel::Fapmask& fapmaskIn, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus);
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanCmd"; }

  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType chipType, U8 coreId) override;
  bool verifySchanCmdlet_py(const U64& cmdlet, Hardware::ChipType chipType, U8 coreId) override;
  virtual void cmdTypeIs(MactCmdType cmdType) { cmdType_ = cmdType; }

  MactCmdType cmdType() const { return cmdType_; }

 protected:
  // A destination value above 0x1FFFF does not fit the destination bits of an entry's payload;
  // such a destination is refused before a command is made from it.
  static const Hardware::Vorn::DestinationId& checkedDestId(const Hardware::Vorn::DestinationId& destId);

 private:
  MactCmdType cmdType_ = MactCmdType::macPoll_;
};

// The trace facility of the S-channel commands, looked up once when the program starts, so
// that a fill asks it with one load; hidden, so that code of a position-independent build
// reads the reference itself rather than its address from the global offset table first.
[[gnu::visibility("hidden")]] inline Qor::TraceFacility& kSchanTypesTraceFacility =
    Qor::traceFacility("VornMactSchanTypes");
inline Qor::TraceFacility& schanTypesTrace() { return kSchanTypesTraceFacility; }

inline Qor::Ptr<MactSchanCmd> mactSchanCmdFactory(const SchanAccel::Fapmask& fapmaskIn,
                                                  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus) {
  return Qor::makePtr<MactSchanCmd>(fapmaskIn, vornStatus);
}

}  // namespace Hardware::VornMact
