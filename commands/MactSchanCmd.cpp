#include "commands/MactSchanCmd.h"

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/RangeException.h"

namespace Hardware::VornMact {

namespace {
constexpr U32 kMaxDestinationValue = 0x1FFFF;
constexpr const char* kMustBeDerived = "false && \"function must be implemented in derived class\"";
}  // namespace

Qor::TraceFacility& schanTypesTrace() {
  static Qor::TraceFacility& facility = Qor::traceFacility("VornMactSchanTypes");
  return facility;
}

MactSchanCmd::MactSchanCmd(const SchanAccel::Fapmask& fapmaskIn,
                           const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus)
    : VornSchanCmdlet(fapmaskIn, vornStatus) {}

void MactSchanCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf*, Hardware::ChipType, U8) { Qor::fatal(kMustBeDerived); }

bool MactSchanCmd::verifySchanCmdlet_py(const U64&, Hardware::ChipType, U8) { Qor::fatal(kMustBeDerived); }

const Hardware::Vorn::DestinationId& MactSchanCmd::checkedDestId(const Hardware::Vorn::DestinationId& destId) {
  if (destId.value() > kMaxDestinationValue) {
    throw Qor::RangeException("DestinationId::destination < DestinationId::min or > DestinationId::maxRange not allowed");
  }
  return destId;
}

}  // namespace Hardware::VornMact
