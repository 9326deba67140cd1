/*
 * Checks that routing counts as enabled as soon as the IPv4 or the IPv6 routing information has it
 * on.
 */
#include <gtest/gtest.h>

#include "macaddr/RoutingEnabled.h"

TEST(RoutingEnabled, EitherFamilyTurnsRoutingOn) {
  struct Case {
    bool v4, v6, expected;
  };
  const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v4 << c.v6);
    auto v4 = Qor::makePtr<Routing::RoutingInfo>();
    auto v6 = Qor::makePtr<Routing6::RoutingInfo>();
    v4->routingIs(c.v4);
    v6->routingIs(c.v6);
    EXPECT_EQ(Hardware::VornMact::routingEnabled(v4, v6), c.expected);
  }
}

TEST(RoutingEnabled, Ipv6IsNotReadWhenIpv4RoutingIsOn) {
  auto v4 = Qor::makePtr<Routing::RoutingInfo>();
  v4->routingIs(true);
  // The null IPv6 pointer makes the shortcut visible: the answer has to come from the IPv4 object
  // alone.
  EXPECT_TRUE(Hardware::VornMact::routingEnabled(v4, nullptr));
}
