// Shared-memory tables in process: the writer role of a mount and the bridging status writer.
#include "platform/grove/GroveMount.h"

#include <gtest/gtest.h>

#include "platform/grove/WriterFdbStatusSm.h"

namespace {

Ovix::EthAddr mac(U8 last) { return Ovix::EthAddr(0, 0x11, 0x22, 0x33, 0x44, last); }

// Limits the groveFdbStatus collection to n entries, which becomes the capacity of a newly made
// table.
QorGrove::MountDescription sized(U32 n) {
  QorGrove::MountDescription d;
  d.collectionSizeIs("groveFdbStatus", n);
  return d;
}

TEST(GroveMount, OneWriterPerTableAndEveryMountSeesTheSameTable) {
  auto em = Qor::makePtr<Lodex::EntityManager>();
  // The name and number identify the writer; a refused mount reports them back as owner and pid.
  QorGrove::Mount first(em, {"VornMactAgent", 10});
  first.doMount("bridging/status", Grove::Bridging::Status::kTypeName, sized(3));
  const auto table = first.getEntity<Grove::Bridging::Status>("bridging/status");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->capacity(), 3u);
  EXPECT_EQ(em->getEntity<Grove::Bridging::Status>(QorGrove::tablePath("bridging/status")), table);

  QorGrove::Mount again(em, {"VornMactAgent", 10});
  // The table was made with room for 3 entries. Asking for 7 under the same identity neither fails
  // nor makes a new one.
  again.doMount("bridging/status", Grove::Bridging::Status::kTypeName, sized(7));
  EXPECT_EQ(again.getEntity<Grove::Bridging::Status>("bridging/status"), table) << "the writer may mount again";

  QorGrove::Mount other(em, {"OtherAgent", 11});
  try {
    // Path, type and size match the first mount, so the different identity alone is what gets this
    // one refused.
    other.doMount("bridging/status", Grove::Bridging::Status::kTypeName, sized(3));
    ADD_FAILURE() << "a second writer was accepted";
  } catch (const Grove::DuplicateWriterException& e) {
    EXPECT_EQ(e.owner(), "VornMactAgent");
    EXPECT_EQ(e.pid(), 10);
  }
  // A refused mount leaves no entity in the mount object that asked for it.
  EXPECT_EQ(other.getEntity("bridging/status"), nullptr);
}

TEST(WriterFdbStatusSm, CopiesEveryHostThenFollowsChangesWithinTheCapacity) {
  auto em = Qor::makePtr<Lodex::EntityManager>();
  QorGrove::Mount mount(em, {"VornMactAgent", 10});
  mount.doMount("bridging/status", Grove::Bridging::Status::kTypeName, sized(2));
  const auto table = mount.getEntity<Grove::Bridging::Status>("bridging/status");
  auto status = Qor::makePtr<Bridging::Status>();
  const Bridging::LearnedHost host{mac(1), "Ethernet1", Bridging::EntryType::learnedDynamic};
  // In place before the writer exists, so this host can reach the table only through the writer's
  // initial copy.
  status->fdbStatusIs(10)->learnedHostIs(host);

  auto writer = Qor::makePtr<Bridging::WriterFdbStatusSm>(status, table);
  ASSERT_NE(table->groveFdbStatus({10, mac(1)}), nullptr);
  EXPECT_EQ(*table->groveFdbStatus({10, mac(1)}), host);

  status->fdbStatusIs(20)->learnedHostIs({mac(2), "Ethernet2", Bridging::EntryType::learnedDynamic});
  // The capacity is 2 and the first two addresses already fill the table, so this host finds no
  // room and is counted in hostsLeftOut.
  status->fdbStatus(20)->learnedHostIs({mac(3), "Ethernet3", Bridging::EntryType::learnedDynamic});
  EXPECT_EQ(table->groveFdbStatus().size(), 2u);
  EXPECT_EQ(writer->hostsLeftOut(), 1u);

  // Frees one of the two slots, which the third address takes when it moves to Ethernet4 below.
  status->fdbStatus(10)->learnedHostDel(mac(1));
  EXPECT_EQ(table->groveFdbStatus({10, mac(1)}), nullptr);
  status->fdbStatus(20)->learnedHostIs({mac(3), "Ethernet4", Bridging::EntryType::learnedDynamic});
  EXPECT_NE(table->groveFdbStatus({20, mac(3)}), nullptr) << "a host left out is copied when it changes";
  // Removing the whole VLAN has to take out both of its hosts, the second and third address,
  // without a removal for each host.
  status->fdbStatusDel(20);
  EXPECT_TRUE(table->groveFdbStatus().empty());
}

}  // namespace
