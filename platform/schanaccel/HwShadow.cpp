/*
 * Holds requests and responses in two separate maps by name, so one name can serve both. The Is
 * calls create on first use and afterwards return the same object; the plain getters only look up.
 */
#include "platform/schanaccel/HwShadow.h"

namespace SchanAccel {
namespace {

template <class T>
Qor::Ptr<T> findOrMake(std::map<Qor::Name, Qor::Ptr<T>>& m, const Qor::Name& name) {
  // Indexing inserts a null pointer for a new name, and the reference lets the next line fill that
  // slot.
  Qor::Ptr<T>& p = m[name];
  if (!p) p = Qor::makePtr<T>(name);
  return p;
}

template <class T>
Qor::Ptr<T> find(const std::map<Qor::Name, Qor::Ptr<T>>& m, const Qor::Name& name) {
  // Uses find rather than indexing, so asking for an unknown name returns null and adds no entry.
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

}  // namespace

Qor::Ptr<DownloadRequest> HwShadow::downloadRequestIs(const Qor::Name& name) { return findOrMake(downloadRequest_, name); }
Qor::Ptr<DownloadRequest> HwShadow::downloadRequest(const Qor::Name& name) const { return find(downloadRequest_, name); }
Qor::Ptr<DownloadResponse> HwShadow::downloadResponseIs(const Qor::Name& name) {
  return findOrMake(downloadResponse_, name);
}
Qor::Ptr<DownloadResponse> HwShadow::downloadResponse(const Qor::Name& name) const {
  return find(downloadResponse_, name);
}

}  // namespace SchanAccel
