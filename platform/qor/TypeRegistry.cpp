/*
 * Type names map to factories in one process-wide table, and creating an entity is a lookup
 * followed by a call of the factory found.
 */
#include "platform/qor/TypeRegistry.h"

#include <map>

namespace Qor {
namespace {

std::map<std::string, EntityFactory, std::less<>>& factories() {
  // Built on first use, so registrations that run during static initialisation in other source
  // files find a constructed map whatever their order.
  static std::map<std::string, EntityFactory, std::less<>> f;
  return f;
}

}  // namespace

void typeFactoryIs(const std::string& typeName, EntityFactory factory) {
  if (!factory) {
    factories().erase(typeName);  // an empty factory could only fail when called
    return;
  }
  factories()[typeName] = std::move(factory);
}

bool hasTypeFactory(std::string_view typeName) { return factories().find(typeName) != factories().end(); }

Ptr<PtrInterface> newEntityOfType(std::string_view typeName, const Name& name) {
  auto it = factories().find(typeName);
  if (it == factories().end()) return nullptr;
  return it->second(name);
}

std::vector<std::string> registeredTypeNames() {
  std::vector<std::string> out;
  for (const auto& kv : factories()) out.push_back(kv.first);
  return out;
}

}  // namespace Qor
