/*
 * Gives the MAC table commands their common base: the constructor passes the chips and the status
 * on, and the two message hooks stop with a fatal assertion unless a derived class overrides them.
 */
#include "commands/MactSchanCmd.h"

#include "platform/qor/FatalAssertion.h"

namespace Hardware::VornMact {

namespace {
constexpr const char* kMustBeDerived = "false && \"function must be implemented in derived class\"";
}  // namespace

MactSchanCmd::MactSchanCmd(const SchanAccel::Fapmask& fapmaskIn,
                           const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus)
    : VornSchanCmdlet(fapmaskIn, vornStatus) {}

void MactSchanCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf*, Hardware::ChipType, U8) { Qor::fatal(kMustBeDerived); }

bool MactSchanCmd::verifySchanCmdlet_py(const U64&, Hardware::ChipType, U8) { Qor::fatal(kMustBeDerived); }

// Lets a derived constructor check a destination inside its initialiser list.
const Hardware::Vorn::DestinationId& MactSchanCmd::checkedDestId(const Hardware::Vorn::DestinationId& destId) {
  return Hardware::Vorn::checkDestinationRange(destId);
}

}  // namespace Hardware::VornMact
