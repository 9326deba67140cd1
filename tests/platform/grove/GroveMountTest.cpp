// Shared-memory tables in process: the writer role of a mount and the bridging status writer.
#include "platform/grove/GroveMount.h"

#include <gtest/gtest.h>

#include <map>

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

// A process that took over a table an earlier writer made sizes it as its own mount
// describes, whatever size the earlier writer gave it.
TEST(GroveMount, AWriterTakingOverATableSizesItToItsDescription) {
  struct Case {
    const char* name;
    U32 earlierSize;
    U32 size;
  };
  const Case cases[] = {
      {"earlier table of size 0", 0, 1024},
      {"earlier table smaller", 2, 1024},
      {"earlier table larger", 4096, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto em = Qor::makePtr<Lodex::EntityManager>();
    QorGrove::Mount earlier(em, {"OtherAgent", 11});
    earlier.doMount("bridging/status", Grove::Bridging::Status::kTypeName, sized(c.earlierSize));
    const auto table = earlier.getEntity<Grove::Bridging::Status>("bridging/status");
    table->writerIs({});  // the earlier writer is gone

    QorGrove::Mount mount(em, {"VornMactAgent", 10});
    mount.doMount("bridging/status", Grove::Bridging::Status::kTypeName, sized(c.size));
    EXPECT_EQ(mount.getEntity<Grove::Bridging::Status>("bridging/status"), table);
    EXPECT_EQ(table->capacity(), c.size);
  }
}

// The take-over leaves the table holding exactly the bridging status: an earlier writer's
// hosts go, in every FID, and their room goes to the hosts the status holds.
TEST(WriterFdbStatusSm, TakingOverATableLeavesExactlyTheBridgingStatusInIt) {
  auto em = Qor::makePtr<Lodex::EntityManager>();
  QorGrove::Mount earlier(em, {"OtherAgent", 11});
  earlier.doMount("bridging/status", Grove::Bridging::Status::kTypeName, sized(3));
  const auto table = earlier.getEntity<Grove::Bridging::Status>("bridging/status");
  const Bridging::LearnedHost kept{mac(1), "Ethernet1", Bridging::EntryType::learnedDynamic};
  ASSERT_TRUE(table->groveFdbStatusIs({10, mac(1)}, {mac(1), "Ethernet9", Bridging::EntryType::learnedDynamic}));
  ASSERT_TRUE(table->groveFdbStatusIs({10, mac(2)}, {mac(2), "Ethernet2", Bridging::EntryType::learnedDynamic}));
  ASSERT_TRUE(table->groveFdbStatusIs({30, mac(3)}, {mac(3), "Ethernet3", Bridging::EntryType::learnedDynamic}));
  table->writerIs({});

  auto status = Qor::makePtr<Bridging::Status>();
  status->fdbStatusIs(10)->learnedHostIs(kept);
  status->fdbStatusIs(20)->learnedHostIs({mac(4), "Ethernet4", Bridging::EntryType::configuredStatic});
  status->fdbStatus(20)->learnedHostIs({mac(5), "Ethernet5", Bridging::EntryType::learnedDynamic});
  QorGrove::Mount mount(em, {"VornMactAgent", 10});
  mount.doMount("bridging/status", Grove::Bridging::Status::kTypeName, sized(3));
  auto writer = Qor::makePtr<Bridging::WriterFdbStatusSm>(status, table);

  const std::map<Bridging::HostKey, Bridging::LearnedHost> held(table->groveFdbStatus().begin(),
                                                                 table->groveFdbStatus().end());
  const std::map<Bridging::HostKey, Bridging::LearnedHost> expected = {
      {{10, mac(1)}, kept},
      {{20, mac(4)}, *status->fdbStatus(20)->learnedHost().find(mac(4))},
      {{20, mac(5)}, *status->fdbStatus(20)->learnedHost().find(mac(5))},
  };
  EXPECT_EQ(held, expected);
  EXPECT_EQ(writer->hostsLeftOut(), 0u);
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
