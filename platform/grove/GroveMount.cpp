#include "platform/grove/GroveMount.h"

#include "platform/qor/FatalAssertion.h"

namespace QorGrove {

Mount::Mount(const Qor::Ptr<Lodex::EntityManager>& em, Grove::WriterId writer) : em_(em), writer_(std::move(writer)) {
  Qor::assertThat(static_cast<bool>(em_), "QorGrove::Mount needs an entity manager");
}

void Mount::doMount(const Qor::String8& path, const Qor::String8& typeName, const MountDescription& description) {
  Qor::assertThat(typeName == Grove::Bridging::Status::kTypeName, "QorGrove::Mount: unknown table type " + typeName);
  Qor::Ptr<Grove::Bridging::Status> table = em_->getEntity<Grove::Bridging::Status>(tablePath(path));
  if (!table) {
    table = Qor::makePtr<Grove::Bridging::Status>(path, description.collectionSize("groveFdbStatus"));
    table->hasNotificationActiveIs(true);
    em_->entityIs(tablePath(path), table);
  }
  if (!table->writer().empty() && !(table->writer() == writer_)) throw Grove::DuplicateWriterException(table->writer());
  table->writerIs(writer_);
  mounted_[path] = table;
}

Qor::Ptr<Qor::PtrInterface> Mount::getEntity(const Qor::String8& path) const {
  auto it = mounted_.find(path);
  return it == mounted_.end() ? nullptr : it->second;
}

}  // namespace QorGrove
