/*
 * Keeps two per-thread tables, engines by index and a list of live watches, which registration and
 * watch objects enter in their constructors and leave in their destructors. A registration enters
 * its engine before it calls the watches of its index, so a callback can already look the engine
 * up. The tables hold raw pointers and own nothing.
 */
#include "platform/schanaccel/Accelerator.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/qor/FatalAssertion.h"

namespace SchanAccel {
namespace {

// Being thread_local, an engine registered on one thread is not found from another.
std::map<U32, Accelerator*>& registry() {
  thread_local std::map<U32, Accelerator*> engines;
  return engines;
}

std::vector<AcceleratorWatch*>& watches() {
  thread_local std::vector<AcceleratorWatch*> all;
  return all;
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
  // A watch may go away while another is called: call those still there, from a copy.
  const std::vector<AcceleratorWatch*> snapshot = watches();
  for (AcceleratorWatch* w : snapshot) {
    const auto& now = watches();
    if (w->accelIndex() == accelIndex && std::find(now.begin(), now.end(), w) != now.end()) w->registered();
  }
}

// An engine registered earlier triggers no call here, so the watch's creator has to look it up
// with accelerator().
AcceleratorWatch::AcceleratorWatch(U32 accelIndex, std::function<void()> onRegistered)
    : accelIndex_(accelIndex), onRegistered_(std::move(onRegistered)) {
  watches().push_back(this);
}

AcceleratorWatch::~AcceleratorWatch() { std::erase(watches(), this); }

AcceleratorRegistration::~AcceleratorRegistration() { registry().erase(accelIndex_); }

}  // namespace SchanAccel
