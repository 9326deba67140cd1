// A growable array whose places past its size a bulk fill may make itself, then hand over with
// adopt(): the fill writes each element once, where it stays, with no size or capacity kept
// in memory between two elements. Otherwise it is a plain vector of V.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

namespace Hardware::VornMact {

template <class V>
class FillableArray {
 public:
  FillableArray() = default;
  FillableArray(const FillableArray&) = delete;
  FillableArray& operator=(const FillableArray&) = delete;
  ~FillableArray() {
    clear();
    std::allocator<V>().deallocate(begin_, capacity());
  }

  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
  std::size_t capacity() const { return static_cast<std::size_t>(capacityEnd_ - begin_); }
  bool empty() const { return end_ == begin_; }
  V* begin() { return begin_; }
  V* end() { return end_; }
  const V* begin() const { return begin_; }
  const V* end() const { return end_; }
  V& operator[](std::size_t i) { return begin_[i]; }
  const V& operator[](std::size_t i) const { return begin_[i]; }
  V& back() { return end_[-1]; }

  void push_back(V&& v) {
    if (end_ == capacityEnd_) [[unlikely]] {
      V taken(std::move(v));  // v may be an element, which the growth moves
      reserve(std::max<std::size_t>(16, 2 * capacity()));
      std::construct_at(end_++, std::move(taken));
      return;
    }
    std::construct_at(end_++, std::move(v));
  }
  void pop_back() { std::destroy_at(--end_); }
  // The elements from i on go.
  void eraseFrom(std::size_t i) {
    std::destroy(begin_ + i, end_);
    end_ = begin_ + i;
  }
  void clear() { eraseFrom(0); }
  // Room for n elements; the elements move when it grows.
  void reserve(std::size_t n) {
    if (n <= capacity()) return;
    V* const to = std::allocator<V>().allocate(n);
    std::uninitialized_move(begin_, end_, to);
    const std::size_t size = this->size();
    clear();
    std::allocator<V>().deallocate(begin_, capacity());
    begin_ = to;
    end_ = to + size;
    capacityEnd_ = to + n;
  }
  // The n places after the last element, within the capacity, have been made by a fill: they
  // are elements now.
  void adopt(std::size_t n) { end_ += n; }
  void swap(FillableArray& o) noexcept {
    std::swap(begin_, o.begin_);
    std::swap(end_, o.end_);
    std::swap(capacityEnd_, o.capacityEnd_);
  }

 private:
  V* begin_ = nullptr;
  V* end_ = nullptr;
  V* capacityEnd_ = nullptr;
};

}  // namespace Hardware::VornMact
