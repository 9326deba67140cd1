#include "platform/schanaccel/Accelerator.h"

#include <map>
#include <string>

#include "platform/qor/FatalAssertion.h"

namespace SchanAccel {
namespace {

std::map<U32, Accelerator*>& registry() {
  thread_local std::map<U32, Accelerator*> engines;
  return engines;
}

}  // namespace

Accelerator* accelerator(U32 accelIndex) {
  auto it = registry().find(accelIndex);
  return it == registry().end() ? nullptr : it->second;
}

AcceleratorRegistration::AcceleratorRegistration(U32 accelIndex, Accelerator& accelerator)
    : accelIndex_(accelIndex) {
  const bool added = registry().emplace(accelIndex, &accelerator).second;
  if (!added) Qor::fatal("accelerator index " + std::to_string(accelIndex) + " is registered already");
}

AcceleratorRegistration::~AcceleratorRegistration() { registry().erase(accelIndex_); }

}  // namespace SchanAccel
