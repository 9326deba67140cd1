// A coprocessor as a coprocessor status lists it: the chips it serves and its download
// generation, which the download machinery raises on every completed download so that each
// download, even of the same coprocessor again, is a change. The default value stands for
// "no such coprocessor".
#pragma once

#include <ostream>

#include "platform/schanaccel/Fapmask.h"

namespace SchanAccel {

class Coprocessor {
 public:
  Coprocessor() = default;
  explicit Coprocessor(const Fapmask& fapmask, U64 downloadGeneration = 0)
      : fapmask_(fapmask), downloadGeneration_(downloadGeneration) {}

  const Fapmask& fapmask() const { return fapmask_; }
  U64 downloadGeneration() const { return downloadGeneration_; }
  bool valid() const { return !(*this == Coprocessor()); }

  friend bool operator==(const Coprocessor&, const Coprocessor&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Coprocessor& c) {
    return os << "Coprocessor(" << c.fapmask_ << ", downloadGeneration=" << c.downloadGeneration_ << ")";
  }

 private:
  Fapmask fapmask_;
  U64 downloadGeneration_ = 0;
};

}  // namespace SchanAccel
