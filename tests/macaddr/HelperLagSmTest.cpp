// The LAG helper under the forwarding-abstraction layer's LAG machine: it takes every call
// and changes nothing.
#include <gtest/gtest.h>

#include "macaddr/HelperLagSm.h"
#include "platform/ixo/LagSm.h"

TEST(HelperLagSm, TakesEveryLagCallWithoutEffect) {
  auto acsd = Qor::makePtr<Ixo::IxoCommonSmData>("acsd");
  acsd->intfPresentIs("Ethernet1", true);
  auto dir = Qor::makePtr<Interface::EthLagIntfStatusDir>("lag");
  dir->memberIs("Port-Channel1", {"Ethernet1", "Ethernet2"});
  auto helper = Qor::makePtr<Hardware::VornMact::HelperLagSm>("lagHelperSm");
  auto sm = Ixo::LagSm::LagSmIs(acsd, dir, nullptr, helper);
  sm->initializedIs(true);
  // Membership changes after the machine is initialised as well as before, so a group that was
  // there at the start and one that comes later are both covered.
  dir->memberIs("Port-Channel2", {"Ethernet3"});
  dir->memberDel("Port-Channel1");
  helper->lacpEnabledIs(true);
  helper->updateLagMember("Port-Channel2", "Ethernet3", true, {"Ethernet3"});
  helper->maybeShareLagMembership("Port-Channel2", "Ethernet3", true);
  helper->handleVerify();
  helper->handleRetryVerify();
  EXPECT_EQ(helper->name(), "lagHelperSm");
  EXPECT_FALSE(helper->intfManagedCheckOverride());
  // Managed is answered with true although Port-Channel2 was never reported present.
  EXPECT_TRUE(helper->isIntfManaged("Port-Channel2"));
  // Only Ethernet1, set at the top, is present: neither the LAG members nor the direct calls added
  // or removed an interface.
  EXPECT_EQ(acsd->intfPresent().size(), 1U);
}
