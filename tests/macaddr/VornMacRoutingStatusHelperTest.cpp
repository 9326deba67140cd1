/*
 * Checks a routing status helper through its trace output and its creation by type name. One test
 * takes the helper from its factory and reads what its MAC notifications trace, so the capture has
 * to exist before they are sent. The other asks the type registry for the same class by its string
 * name.
 */
#include <gtest/gtest.h>

#include "macaddr/VornMacRoutingStatusHelper.h"
#include "platform/qor/Trace.h"
#include "platform/qor/TypeRegistry.h"

namespace {

using Hardware::VornMact::VornMacRoutingStatusHelper;

TEST(VornMacRoutingStatusHelper, RouterMacNotificationsOnlyTrace) {
  auto l3Status = Qor::makePtr<Ixo::L3Status>("l3Status");
  Qor::Ptr<IxoHelper::RoutingStatusSmHelper> helper =
      Hardware::VornMact::vornMacRoutingStatusHelperFactory("routingStatusHelper", l3Status);
  Qor::TraceCapture capture("VornMacAddrSm");
  // The virtual form traces its own line and then the router form's line, so two calls give three
  // lines; true reads as Add and false as Del.
  helper->handleVirtualRouterMac(Ovix::EthAddr(0, 0x1c, 0x73, 0, 0, 1), true);
  helper->handleRouterMac(Ovix::EthAddr(0, 0x1c, 0x73, 0, 0, 2), false);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "VornMacRoutingStatusHelper::handleVirtualRouterMac",
                                 "VornMacRoutingStatusHelper::handleRouterMac, Mac: 00:1c:73:00:00:01 (Add)",
                                 "VornMacRoutingStatusHelper::handleRouterMac, Mac: 00:1c:73:00:00:02 (Del)",
                             }));
  EXPECT_EQ(helper->name(), "routingStatusHelper");
}

TEST(VornMacRoutingStatusHelper, FrameworkMakesItByTypeName) {
  const auto made = Qor::ptrCast<VornMacRoutingStatusHelper>(
      Qor::newEntityOfType("Hardware::VornMact::VornMacRoutingStatusHelper", "routingStatusHelper"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name(), "routingStatusHelper");
}

}  // namespace
