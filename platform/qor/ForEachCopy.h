// The walk of a keyed collection whose handler may change it: over a snapshot of its keys,
// calling fn(key, value) for each member still present when the walk reaches it, with copies
// that stay valid when fn deletes or rewrites the member.
#pragma once

namespace Qor {

template <class C, class F>
void forEachCopy(const C& collection, F&& fn) {
  for (const auto& k : collection.keys()) {
    if (const auto* v = collection.find(k)) {
      const auto copy = *v;
      fn(k, copy);
    }
  }
}

}  // namespace Qor
