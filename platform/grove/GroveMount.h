// Mounts of shared-memory (Grove) tables, in process. A table lives in the entity manager
// under tablePath(path), so every mount of a path in the process finds the same table. A
// mount gives the table at once; a writer mount also makes its process the table's writer,
// and is refused with DuplicateWriterException while another process is.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "platform/grove/GroveBridgingStatus.h"
#include "platform/lodex/EntityManager.h"

namespace Grove {

class DuplicateWriterException : public std::runtime_error {
 public:
  explicit DuplicateWriterException(const WriterId& owner)
      : std::runtime_error("Grove table writer is " + owner.name), owner_(owner) {}
  const Qor::String8& owner() const { return owner_.name; }
  S32 pid() const { return owner_.pid; }

 private:
  WriterId owner_;
};

}  // namespace Grove

namespace QorGrove {

// Sizes of a table's collections, by collection name.
class MountDescription {
 public:
  void collectionSizeIs(const Qor::String8& collection, U32 size) { sizes_[collection] = size; }
  U32 collectionSize(const Qor::String8& collection) const {
    auto it = sizes_.find(collection);
    return it == sizes_.end() ? 0 : it->second;
  }

 private:
  std::map<Qor::String8, U32> sizes_;
};

// Where the entity manager keeps the shared-memory table of a path.
inline Qor::String8 tablePath(const Qor::String8& path) { return "grove/" + path; }

class Mount {
 public:
  // em must be present; writer names this process.
  Mount(const Qor::Ptr<Lodex::EntityManager>& em, Grove::WriterId writer);
  // Mounts the table of path for writing, sized as the description says (a table an earlier
  // writer made is resized, its hosts kept). A type name this layer does not know stops.
  void doMount(const Qor::String8& path, const Qor::String8& typeName, const MountDescription& description);
  // The mounted table of path, or null.
  Qor::Ptr<Qor::PtrInterface> getEntity(const Qor::String8& path) const;
  template <class T>
  Qor::Ptr<T> getEntity(const Qor::String8& path) const {
    return Qor::ptrCast<T>(getEntity(path));
  }

 private:
  Qor::Ptr<Lodex::EntityManager> em_;
  Grove::WriterId writer_;
  std::map<Qor::String8, Qor::Ptr<Qor::PtrInterface>> mounted_;
};

}  // namespace QorGrove
