/*
 * Finds or creates tables in the entity manager and records in each Mount those it has mounted.
 * doMount chooses by type name: the layer-2 RIB tables are simply shared, while the bridging
 * status table also gets a writer check and a size. getEntity answers from that record alone.
 */
#include "platform/grove/GroveMount.h"

#include "platform/qor/FatalAssertion.h"
#include "platform/state/L2Rib.h"

namespace QorGrove {

Mount::Mount(const Qor::Ptr<Lodex::EntityManager>& em, Grove::WriterId writer) : em_(em), writer_(std::move(writer)) {
  Qor::assertThat(static_cast<bool>(em_), "QorGrove::Mount needs an entity manager");
}

namespace {

// The layer-2 RIB tables keep no writer: each path has one producer.
template <class T>
Qor::Ptr<Qor::PtrInterface> l2RibTable(Lodex::EntityManager& em, const Qor::String8& path) {
  Qor::Ptr<T> table = em.getEntity<T>(tablePath(path));
  if (!table) {
    table = Qor::makePtr<T>(path);
    table->hasNotificationActiveIs(true);
    em.entityIs(tablePath(path), table);
  }
  return table;
}

}  // namespace

void Mount::doMount(const Qor::String8& path, const Qor::String8& typeName, const MountDescription& description) {
  if (typeName == L2Rib::HostInput::kTypeName) {
    mounted_[path] = l2RibTable<L2Rib::HostInput>(*em_, path);
    return;
  }
  if (typeName == L2Rib::HostOutput::kTypeName) {
    mounted_[path] = l2RibTable<L2Rib::HostOutput>(*em_, path);
    return;
  }
  Qor::assertThat(typeName == Grove::Bridging::Status::kTypeName, "QorGrove::Mount: unknown table type " + typeName);
  Qor::Ptr<Grove::Bridging::Status> table = em_->getEntity<Grove::Bridging::Status>(tablePath(path));
  if (!table) {
    // A description with no groveFdbStatus size yields 0, and a table of capacity 0 refuses every
    // new host.
    table = Qor::makePtr<Grove::Bridging::Status>(path, description.collectionSize("groveFdbStatus"));
    table->hasNotificationActiveIs(true);
    em_->entityIs(tablePath(path), table);
  }
  // Checked before capacity, writer or mounted_ change, so a refused mount leaves the table as it
  // was. Name and pid must both match: with pid 11 recorded, the same name under pid 12 is
  // refused.
  if (!table->writer().empty() && !(table->writer() == writer_)) throw Grove::DuplicateWriterException(table->writer());
  // A table an earlier writer made keeps its hosts but takes this writer's size.
  table->capacityIs(description.collectionSize("groveFdbStatus"));
  table->writerIs(writer_);
  mounted_[path] = table;
}

// A table mounted only through another Mount gives null here.
Qor::Ptr<Qor::PtrInterface> Mount::getEntity(const Qor::String8& path) const {
  auto it = mounted_.find(path);
  return it == mounted_.end() ? nullptr : it->second;
}

}  // namespace QorGrove
