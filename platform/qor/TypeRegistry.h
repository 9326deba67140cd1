// Factories by type name: the framework makes entities from a type name and an entity name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qor/Entity.h"

namespace Qor {

using EntityFactory = std::function<Ptr<PtrInterface>(const Name& name)>;

// Registers (or replaces) the factory of a type name; an empty factory removes it.
void typeFactoryIs(const std::string& typeName, EntityFactory factory);
bool hasTypeFactory(std::string_view typeName);
// A new entity of that type, or null for an unknown type name.
Ptr<PtrInterface> newEntityOfType(std::string_view typeName, const Name& name);
std::vector<std::string> registeredTypeNames();

// Registers a factory at static-initialisation time: `const Qor::TypeRegistration r{...};`.
struct TypeRegistration {
  TypeRegistration(const std::string& typeName, EntityFactory factory) {
    typeFactoryIs(typeName, std::move(factory));
  }
};

}  // namespace Qor
