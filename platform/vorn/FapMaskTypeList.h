// A set of FAP mask types: the chips of which mask types a command is for.
#pragma once

#include <set>

#include "platform/qor/Ptr.h"
#include "platform/vorn/ChipTable.h"

namespace Hardware::Vorn {

class FapMaskTypeList : public Qor::PtrInterface {
 public:
  const std::set<FapMaskType>& maskTypes() const { return maskTypes_; }
  void maskTypeIs(FapMaskType t) { maskTypes_.insert(t); }
  bool contains(FapMaskType t) const { return maskTypes_.count(t) != 0; }

 private:
  std::set<FapMaskType> maskTypes_;
};

inline Qor::Ptr<FapMaskTypeList> fapMaskTypeListFactory() { return Qor::makePtr<FapMaskTypeList>(); }

}  // namespace Hardware::Vorn
