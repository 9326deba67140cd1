// Intrusive counted references: an entity lives while a Ptr to it exists.
// Raw pointers (owner back pointers of reactors) are not counted.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/qor/Types.h"

namespace Qor {

class PtrInterface {
 public:
  PtrInterface() = default;
  PtrInterface(const PtrInterface&) = delete;
  PtrInterface& operator=(const PtrInterface&) = delete;
  virtual ~PtrInterface() = default;

  // Switches the entity's reactors on or off; the generated creators switch it on.
  virtual void hasNotificationActiveIs(bool active) { notificationActive_ = active; }
  bool hasNotificationActive() const { return notificationActive_; }
  virtual U32 qorAuditErrors() const { return 0; }
  virtual U32 auditErrors() const { return 0; }
  // Called when the last reference goes; the default deletes the entity.
  virtual void zeroReferencesIs() { delete this; }
  virtual const char* fwkType() const { return "Qor::PtrInterface"; }

  void newRef() const noexcept { ++references_; }
  void deleteRef() const noexcept {
    if (--references_ == 0) const_cast<PtrInterface*>(this)->zeroReferencesIs();
  }
  U32 references() const noexcept { return references_; }

 private:
  mutable U32 references_ = 0;
  bool notificationActive_ = false;
};

template <class T>
class Ptr {
 public:
  Ptr() noexcept = default;
  Ptr(std::nullptr_t) noexcept {}
  Ptr(T* p) noexcept : p_(p) { acquire(); }
  Ptr(const Ptr& o) noexcept : p_(o.p_) { acquire(); }
  Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ptr(const Ptr<U>& o) noexcept : p_(o.get()) {
    acquire();
  }
  ~Ptr() { release(); }

  Ptr& operator=(const Ptr& o) noexcept {
    Ptr(o).swap(*this);
    return *this;
  }
  Ptr& operator=(Ptr&& o) noexcept {
    Ptr(std::move(o)).swap(*this);
    return *this;
  }
  Ptr& operator=(std::nullptr_t) noexcept {
    Ptr().swap(*this);
    return *this;
  }

  T* get() const noexcept { return p_; }
  T* ptr() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void swap(Ptr& o) noexcept { std::swap(p_, o.p_); }

  friend bool operator==(const Ptr& a, const Ptr& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const Ptr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }
  // Compares without making a counted temporary, which would delete an entity nobody holds yet.
  friend bool operator==(const Ptr& a, const T* b) noexcept { return a.p_ == b; }

 private:
  void acquire() const noexcept {
    if (p_) p_->newRef();
  }
  void release() noexcept {
    if (p_) std::exchange(p_, nullptr)->deleteRef();
  }
  T* p_ = nullptr;
};

// Typed view of a reference; null when the entity is of another type.
template <class T, class U>
Ptr<T> ptrCast(const Ptr<U>& p) {
  return Ptr<T>(dynamic_cast<T*>(p.get()));
}

template <class T, class... A>
Ptr<T> makePtr(A&&... a) {
  return Ptr<T>(new T(std::forward<A>(a)...));
}

}  // namespace Qor
