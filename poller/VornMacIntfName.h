// The interface of a polled table entry: a counted reference to one shared, immutable
// interface name. A poll stores up to 786,432 entries on a few thousand interfaces; the decode
// makes one name per interface and every entry on it shares that name, so that an entry holds
// a pointer instead of a string. Empty names no interface (drop and multicast destinations).
// It reads as the Ovix::IntfId it names wherever one is wanted.
#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Types.h"

namespace Hardware::VornMact {

class VornMacIntfName {
 public:
  VornMacIntfName() = default;
  VornMacIntfName(const Ovix::IntfId& intf) : node_(intf.empty() ? nullptr : new Node{1, intf}) {}
  VornMacIntfName(const char* name) : VornMacIntfName(Ovix::IntfId(name)) {}
  VornMacIntfName(std::string name) : VornMacIntfName(Ovix::IntfId(std::move(name))) {}
  VornMacIntfName(const VornMacIntfName& o) noexcept : node_(o.node_) {
    if (node_) ++node_->references;
  }
  VornMacIntfName(VornMacIntfName&& o) noexcept : node_(std::exchange(o.node_, nullptr)) {}
  // One count up and, for an entry that held a name, one down: a poll gives each of its entries
  // a name this way. The count is not atomic: a name is only used on the agent's thread.
  VornMacIntfName& operator=(const VornMacIntfName& o) noexcept {
    Node* const n = o.node_;
    if (n) ++n->references;
    release(std::exchange(node_, n));
    return *this;
  }
  // Safe on itself too: o's node is taken before this one is let go.
  VornMacIntfName& operator=(VornMacIntfName&& o) noexcept {
    release(std::exchange(node_, std::exchange(o.node_, nullptr)));
    return *this;
  }
  ~VornMacIntfName() { release(node_); }

  const Ovix::IntfId& intf() const { return node_ ? node_->intf : none(); }
  operator const Ovix::IntfId&() const { return intf(); }
  const std::string& name() const { return intf().name(); }
  bool empty() const { return node_ == nullptr; }

  friend bool operator==(const VornMacIntfName& a, const VornMacIntfName& b) {
    return a.node_ == b.node_ || a.intf() == b.intf();
  }
  friend bool operator==(const VornMacIntfName& a, const Ovix::IntfId& b) { return a.intf() == b; }
  friend std::ostream& operator<<(std::ostream& os, const VornMacIntfName& n) { return os << n.intf(); }

 private:
  struct Node {
    U32 references;
    const Ovix::IntfId intf;
  };
  static void release(Node* n) noexcept {
    if (n && --n->references == 0) delete n;
  }
  static const Ovix::IntfId& none() {
    static const Ovix::IntfId kNone;
    return kNone;
  }

  Node* node_ = nullptr;
};

}  // namespace Hardware::VornMact
