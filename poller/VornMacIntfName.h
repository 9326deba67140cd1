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
  // One count up and, for an entry that held a name, one down (a poll hands its entries names
  // from a Supply instead). The count is not atomic: a name is only used on the agent's thread.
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

  class Supply;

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

// References to one name counted in advance, a batch at a time: each name it hands out costs
// no store to the name's shared count, which a poll would otherwise make for every entry on
// one of thousands of interfaces. It holds one reference of its own; what it has not handed
// out goes back when it ends. Empty until made from a name.
class VornMacIntfName::Supply {
 public:
  Supply() = default;
  explicit Supply(const VornMacIntfName& name) : node_(name.node_) {
    if (node_) ++node_->references;
  }
  Supply(const Supply&) = delete;
  Supply& operator=(const Supply&) = delete;
  Supply(Supply&& o) noexcept : node_(std::exchange(o.node_, nullptr)), left_(std::exchange(o.left_, 0)) {}
  // o ends with what this held.
  Supply& operator=(Supply&& o) noexcept {
    std::swap(node_, o.node_);
    std::swap(left_, o.left_);
    return *this;
  }
  ~Supply() {
    if (node_) node_->references -= left_;
    release(node_);
  }

  bool empty() const { return node_ == nullptr; }
  // name becomes one of the supply's names, which must not be empty.
  [[gnu::always_inline]] void handOut(VornMacIntfName& name) {
    if (left_ == 0) [[unlikely]]
      refill();
    --left_;
    release(std::exchange(name.node_, node_));
  }

 private:
  static constexpr U32 kBatch = 256;
  [[gnu::noinline]] void refill() {
    node_->references += kBatch;
    left_ = kBatch;
  }

  Node* node_ = nullptr;
  U32 left_ = 0;  // references counted and not handed out
};

}  // namespace Hardware::VornMact
