// The framework's exception for a value outside its range, carrying a fixed text.
#pragma once

#include <stdexcept>
#include <string>

namespace Qor {

class RangeException : public std::out_of_range {
 public:
  explicit RangeException(const std::string& text) : std::out_of_range(text) {}
};

}  // namespace Qor
