// A named framework entity.
#pragma once

#include "platform/qor/Ptr.h"

namespace Qor {

// The name is set at construction and has no setter, so it stays fixed while the entity lives.
class Entity : public PtrInterface {
 public:
  explicit Entity(Name name = {}) : name_(std::move(name)) {}
  const Name& name() const { return name_; }
  const char* fwkType() const override { return "Qor::Entity"; }

 private:
  Name name_;
};

}  // namespace Qor
