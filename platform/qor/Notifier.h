// Notification: an entity calls its attached notifiees synchronously, in attach order.
//
// A notifying entity holds `mutable Qor::NotifierList<Notifiee> notifiees_` and exposes it
// as `notifierList()`; its nested `Notifiee` class derives from NotifieeBase and declares
// one virtual `onX` per attribute. Reactors (Qor::Reactor<E>) attach to such an entity.
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/qor/Ptr.h"

namespace Qor {

class NotifieeBase {
 public:
  NotifieeBase() = default;
  NotifieeBase(const NotifieeBase&) = delete;
  NotifieeBase& operator=(const NotifieeBase&) = delete;
  virtual ~NotifieeBase() = default;

  // A notifiee forwards only while its owner's notification is active and it is not retired.
  bool isNotificationActive() const {
    return !zombie_ && (owner_ == nullptr || owner_->hasNotificationActive());
  }
  void ownerIs(const PtrInterface* owner) { owner_ = owner; }
  const PtrInterface* owner() const { return owner_; }
  void zombieIs(bool zombie) { zombie_ = zombie; }
  bool zombie() const { return zombie_; }

 private:
  const PtrInterface* owner_ = nullptr;  // not owned
  bool zombie_ = false;
};

template <class N>
class NotifierList {
 public:
  NotifierList() = default;
  NotifierList(const NotifierList&) = delete;
  NotifierList& operator=(const NotifierList&) = delete;
  // A handler may drop the last reference to the notifying entity; the running notifications
  // then stop without touching the list again.
  ~NotifierList() {
    for (Frame* f = frames_; f != nullptr; f = f->outer) f->listGone = true;
  }

  void attach(N* n) { list_.push_back(n); }
  void detach(N* n) {
    auto it = std::find(list_.begin(), list_.end(), n);
    if (it == list_.end()) return;
    if (frames_ != nullptr) {
      *it = nullptr;  // compacted once the outermost notification returns
      holes_ = true;
    } else {
      list_.erase(it);
    }
  }
  bool empty() const {
    return std::none_of(list_.begin(), list_.end(), [](N* n) { return n != nullptr; });
  }

  // Calls fn on every active notifiee attached when the call starts; a notifiee detached by an
  // earlier handler is skipped. Handlers may notify again (re-entrant).
  template <class... P, class... A>
  void notify(void (N::*fn)(P...), const A&... args) {
    Frame frame(*this);
    const std::size_t count = list_.size();
    for (std::size_t i = 0; i < count; ++i) {
      N* n = list_[i];
      if (n != nullptr && n->isNotificationActive()) {
        (n->*fn)(args...);
        if (frame.listGone) return;
      }
    }
  }

 private:
  // One running notification; frames chain from the innermost outwards.
  struct Frame {
    explicit Frame(NotifierList& l) : list(l), outer(l.frames_) { l.frames_ = this; }
    ~Frame() {
      if (listGone) return;
      list.frames_ = outer;
      if (outer == nullptr && list.holes_) {
        list.list_.erase(std::remove(list.list_.begin(), list.list_.end(), nullptr), list.list_.end());
        list.holes_ = false;
      }
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    NotifierList& list;
    Frame* outer;
    bool listGone = false;
  };
  std::vector<N*> list_;
  Frame* frames_ = nullptr;
  bool holes_ = false;
};

// A reactor: a notifiee of one entity of type E (possibly const), owned by a state machine.
// Attaching does not run a handler; re-pointing to a new non-null entity while active runs
// onNotifier() once.
template <class E>
class Reactor : public std::remove_const_t<E>::Notifiee {
 public:
  explicit Reactor(const PtrInterface* owner, const Ptr<E>& notifier = nullptr) {
    this->ownerIs(owner);
    attach(notifier);
  }
  ~Reactor() override { detach(); }

  const Ptr<E>& notifier() const { return notifier_; }
  void notifierIs(const Ptr<E>& notifier) {
    if (notifier == notifier_) return;
    detach();
    attach(notifier);
    if (notifier_ && this->isNotificationActive()) onNotifier();
  }
  // Runs when the reactor is given a new entity while active.
  virtual void onNotifier() {}

 private:
  void attach(const Ptr<E>& notifier) {
    notifier_ = notifier;
    if (notifier_) notifier_->notifierList().attach(this);
  }
  void detach() {
    if (notifier_) notifier_->notifierList().detach(this);
    notifier_ = nullptr;
  }
  Ptr<E> notifier_;
};

// Stores value into field and notifies only when it changes.
template <class T, class L, class F>
bool assignAndNotify(T& field, const T& value, L& list, F fn) {
  if (field == value) return false;
  field = value;
  list.notify(fn);
  return true;
}

}  // namespace Qor
