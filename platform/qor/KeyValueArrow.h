// What operator-> of a keyed collection's iterator gives: the (key, value) pair of references
// that its operator* makes, held so that -> has something to point at.
#pragma once

#include <utility>

namespace Qor {

template <class K, class V>
struct KeyValueArrow {
  std::pair<const K&, const V&> pair;
  const std::pair<const K&, const V&>* operator->() const { return &pair; }
};

}  // namespace Qor
