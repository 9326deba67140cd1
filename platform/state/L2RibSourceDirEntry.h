// A source of the layer-2 RIB: the entry a producer writes under the RIB's input directory to
// say where its host table lives, how large it is and which source it is. The RIB reads the
// table once the entry is initialized.
#pragma once

#include <ostream>

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/qor/Types.h"

namespace L2Rib {

// The sources the layer-2 RIB ranks; this agent publishes the hosts its chips learn.
enum class Source : U8 {
  invalid = 0,
  localDynamic = 8,
};

inline std::ostream& operator<<(std::ostream& os, Source s) {
  return os << (s == Source::localDynamic ? "localDynamic" : "invalid");
}

class SourceDirEntry final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "L2Rib::SourceDirEntry";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onInitialized() {}
  };

  explicit SourceDirEntry(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::String8& hostTableGrovePath() const { return hostTableGrovePath_; }
  void hostTableGrovePathIs(const Qor::String8& path) { hostTableGrovePath_ = path; }
  U32 hostTableLen() const { return hostTableLen_; }
  void hostTableLenIs(U32 len) { hostTableLen_ = len; }
  Source source() const { return source_; }
  void sourceIs(Source s) { source_ = s; }
  bool initialized() const { return initialized_; }
  void initializedIs(bool v) { Qor::assignAndNotify(initialized_, v, notifiees_, &Notifiee::onInitialized); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::String8 hostTableGrovePath_;
  U32 hostTableLen_ = 0;
  Source source_ = Source::invalid;
  bool initialized_ = false;
};

}  // namespace L2Rib
