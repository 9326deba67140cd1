// The pending writes taken all at once, as the MAC writer's pass takes them: every key goes
// and notifies once, and what a handler of those notifications writes stays.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "macaddr/MacHostTable.h"
#include "tests/macaddr/MacAddrTestWorld.h"

namespace {

using namespace MacAddrTest;
using Hardware::VornMact::MacHostEntry;
using Hardware::VornMact::MacHostTable;

MacHostEntry write(U8 i, U16 port = 17) { return MacHostEntry{key(i), DestinationId(port, 2), EntryType::configuredStatic}; }

// Counts each key's notifications and runs onFirst once, on the first of them.
struct Watcher : Qor::Reactor<MacHostTable> {
  Watcher(const Qor::Ptr<MacHostTable>& t, std::function<void()> first)
      : Qor::Reactor<MacHostTable>(nullptr, t), onFirst(std::move(first)) {}
  void onHostEntry(const MacVlanPair& k) override {
    ++count[k];
    if (onFirst) std::exchange(onFirst, nullptr)();
  }
  std::function<void()> onFirst;
  std::map<MacVlanPair, int> count;
};

}  // namespace

TEST(MacHostTable, DelAllTakesEveryWriteAndKeepsWhatItsHandlersWrite) {
  // A table as full as it ever was is cleared at once; a few writes after a larger burst go
  // one by one. A handler rewrites key 1 (taken, or still to go) and adds key 9.
  for (const U8 burst : {U8{0}, U8{40}}) {
    SCOPED_TRACE(burst == 0 ? "cleared at once" : "one by one after a burst");
    const auto table = Qor::makePtr<MacHostTable>();
    for (U8 i = 1; i <= burst; ++i) table->hostEntryIs(write(100 + i));
    table->hostEntryDelAll();
    for (U8 i = 1; i <= 4; ++i) table->hostEntryIs(write(i));
    Watcher watcher(table, [&] {
      table->hostEntryIs(write(1, 18));
      table->hostEntryIs(write(9));
    });
    table->hostEntryDelAll();
    EXPECT_EQ(table->hostEntry().size(), 2U);
    ASSERT_NE(table->hostEntry(key(1)), nullptr);
    EXPECT_EQ(*table->hostEntry(key(1)), write(1, 18));
    EXPECT_NE(table->hostEntry(key(9)), nullptr);
    for (U8 i = 2; i <= 4; ++i) EXPECT_EQ(watcher.count[key(i)], 1) << int(i);
  }
}
