/*
 * Checks that the flush table keeps equal requests as one entry and notifies only on real changes,
 * how its entries sort and hash, and that the queue of enable and disable requests keeps arrival
 * order.
 */
#include <gtest/gtest.h>

#include <set>

#include "poller/MacFlushTable.h"
#include "poller/MactReqEnabledStatus.h"

namespace {

using Hardware::Vorn::DestinationId;
using Hardware::VornMact::FlushTableEntry;

// Counts notices for added and deleted entries alike.
class FlushCounter : public Qor::Reactor<Hardware::VornMact::MacFlushTable> {
 public:
  FlushCounter(const Qor::PtrInterface* owner, const Qor::Ptr<Hardware::VornMact::MacFlushTable>& t)
      : Qor::Reactor<Hardware::VornMact::MacFlushTable>(owner, t) {}
  void onFlushEntry(const FlushTableEntry&) override { ++changes; }
  int changes = 0;
};

TEST(MacFlushTable, AnEqualRequestStaysOneEntryAndNotifiesOnce) {
  auto table = Hardware::VornMact::MacFlushTable::MacFlushTableIs();
  FlushCounter counter(table.get(), table);
  table->flushEntryIs(FlushTableEntry{10, DestinationId(0xC001, 3)}, true);
  table->flushEntryIs(FlushTableEntry{10, DestinationId(0xC001, 3)}, true);
  // Only the second part of the destination differs, which is enough for a separate entry.
  table->flushEntryIs(FlushTableEntry{10, DestinationId(0xC001, 5)}, true);
  EXPECT_EQ(table->flushEntry().size(), 2u);
  EXPECT_EQ(counter.changes, 2);
  table->flushEntryDelAll();
  EXPECT_TRUE(table->flushEntry().empty());
  // Deleting everything notifies once for each of the two entries, on top of the two additions.
  EXPECT_EQ(counter.changes, 4);
}

TEST(FlushTableEntry, OrdersBySignedVlanThenDestination) {
  // Compared as unsigned, -1 would sort last instead of first. The two entries for VLAN 5 are
  // ordered by destination.
  const std::set<FlushTableEntry> entries{{5, DestinationId(2, 2)}, {-1, DestinationId(9, 2)},
                                          {5, DestinationId(1, 2)}, {0, DestinationId::null()}};
  const std::vector<FlushTableEntry> ordered(entries.begin(), entries.end());
  EXPECT_EQ(ordered, (std::vector<FlushTableEntry>{{-1, DestinationId(9, 2)}, {0, DestinationId::null()},
                                                   {5, DestinationId(1, 2)}, {5, DestinationId(2, 2)}}));
  // The hash is 6 ^ 3 = 5, so the destination's second part, 2, does not enter it.
  EXPECT_EQ(std::hash<FlushTableEntry>{}({6, DestinationId(3, 2)}), std::size_t{6 ^ 3});
}

TEST(MactReqEnabledStatus, RequestsQueueInArrivalOrderAndCountersStartAtZero) {
  Hardware::VornMact::MactReqEnabledStatus status;
  EXPECT_EQ(status.enableCompletedVersion(), 0u);
  EXPECT_EQ(status.disableCompletedVersion(), 0u);
  EXPECT_TRUE(status.enabledState().empty());
  status.enabledStateEnq(false);
  status.enabledStateEnq(true);
  // Removes the oldest request, false. The next one must still get an index above the one left: an
  // index taken from the queue's size could repeat it.
  status.enabledStateDel(status.enabledState().begin()->first);
  status.enabledStateEnq(false);
  std::vector<bool> queued;
  for (const auto& [index, on] : status.enabledState()) queued.push_back(on);
  EXPECT_EQ(queued, (std::vector<bool>{true, false}));
}

}  // namespace
