#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "poller/VornMacIntfName.h"

namespace Hardware::VornMact {
namespace {

// Names handed out by a supply are whole names: they outlive the supply and the name it was
// made from, and copies, moves and replacements of them count as any name's (a count one short
// would free the name while entries still read it, which the sanitizer build reports).
TEST(VornMacIntfNameSupply, HandedOutNamesOutliveTheSupplyAndTheirSource) {
  struct Case {
    const char* what;
    int handedOut;
  };
  const Case cases[] = {{"none", 0}, {"one", 1}, {"a batch and more", 300}, {"several batches", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<VornMacIntfName> names(static_cast<std::size_t>(c.handedOut));
    {
      std::optional<VornMacIntfName> source{VornMacIntfName(Ovix::IntfId("Ethernet7"))};
      VornMacIntfName::Supply supply(*source);
      source.reset();
      for (VornMacIntfName& n : names) supply.handOut(n);
      // A name that held another one lets it go.
      VornMacIntfName replaced("Port-Channel3");
      supply.handOut(replaced);
      EXPECT_EQ(replaced, Ovix::IntfId("Ethernet7"));
    }
    for (const VornMacIntfName& n : names) EXPECT_EQ(n.intf(), Ovix::IntfId("Ethernet7"));
    // The names go one by one; the last ones still read their interface.
    while (names.size() > 1) {
      const VornMacIntfName copy = names.back();
      names.pop_back();
      EXPECT_EQ(copy.intf(), Ovix::IntfId("Ethernet7"));
    }
  }
}

TEST(VornMacIntfNameSupply, AMovedSupplyHandsOutTheSameName) {
  VornMacIntfName::Supply a(VornMacIntfName("Vxlan1"));
  VornMacIntfName::Supply b;
  EXPECT_TRUE(b.empty());
  b = std::move(a);
  EXPECT_FALSE(b.empty());
  VornMacIntfName n;
  b.handOut(n);
  EXPECT_EQ(n.intf(), Ovix::IntfId("Vxlan1"));
}

}  // namespace
}  // namespace Hardware::VornMact
