// A set of chips (FapIds 0 to 127). Every hardware command is addressed to a fapmask.
#pragma once

#include <bitset>
#include <ostream>
#include <vector>

#include "platform/schanaccel/FapId.h"

namespace SchanAccel {

class Fapmask {
 public:
  static constexpr U32 kMaxFaps = 128;
  Fapmask() = default;
  static Fapmask allFaps() {
    Fapmask m;
    m.bits_.set();
    return m;
  }
  static Fapmask of(FapId f) {
    Fapmask m;
    m.fapIdIs(f, true);
    return m;
  }

  bool fapId(FapId f) const { return !f.isNull() && bits_.test(f.value()); }
  void fapIdIs(FapId f, bool v) {
    if (!f.isNull()) bits_.set(f.value(), v);
  }
  bool empty() const { return bits_.none(); }
  U32 count() const { return static_cast<U32>(bits_.count()); }
  // Calls f(FapId) for each chip of the mask, lowest first, visiting only the set bits.
  template <class F>
  void forEachFapId(F&& f) const {
    for (std::size_t i = bits_._Find_first(); i < kMaxFaps; i = bits_._Find_next(i)) f(FapId(static_cast<U32>(i)));
  }
  // The chips of the mask, lowest first.
  std::vector<FapId> fapIds() const {
    std::vector<FapId> out;
    for (U32 i = 0; i < kMaxFaps; ++i) {
      if (bits_.test(i)) out.emplace_back(i);
    }
    return out;
  }
  Fapmask operator&(const Fapmask& o) const {
    Fapmask m;
    m.bits_ = bits_ & o.bits_;
    return m;
  }
  Fapmask operator|(const Fapmask& o) const {
    Fapmask m;
    m.bits_ = bits_ | o.bits_;
    return m;
  }
  friend bool operator==(const Fapmask&, const Fapmask&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Fapmask& m) {
    os << "Fapmask(";
    const char* sep = "";
    for (FapId f : m.fapIds()) {
      os << sep << f;
      sep = ",";
    }
    return os << ")";
  }

 private:
  std::bitset<kMaxFaps> bits_;
};

// Walks the chips of a mask, lowest first.
class FapmaskIter {
 public:
  explicit FapmaskIter(const Fapmask& m) : ids_(m.fapIds()) {}
  bool done() const { return i_ >= ids_.size(); }
  FapId fapId() const { return ids_[i_]; }
  void next() { ++i_; }

 private:
  std::vector<FapId> ids_;
  std::size_t i_ = 0;
};

}  // namespace SchanAccel
