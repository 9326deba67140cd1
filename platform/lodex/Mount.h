// One state-database mount: a path, the type name of the entity there and the mode letters
// ("r", "w", "ri", "rc", "wc", "fw", "wcf", ...). The letters are kept as given; a mode with
// "w" mounts for writing.
#pragma once

#include <ostream>
#include <string>

#include "platform/qor/Types.h"

namespace Lodex {

enum MountStatus : U8 { mountInProgress_ = 0, mountSuccess_ = 1, mountFailure_ = 2 };

std::ostream& operator<<(std::ostream& os, MountStatus s);

struct Mount {
  Mount() = default;
  Mount(Qor::String8 pathIn, Qor::String8 typeNameIn, Qor::String8 modeIn)
      : path(std::move(pathIn)), typeName(std::move(typeNameIn)), mode(std::move(modeIn)) {}

  bool isWrite() const { return mode.find('w') != std::string::npos; }

  Qor::String8 path;
  Qor::String8 typeName;
  Qor::String8 mode;

  friend bool operator==(const Mount&, const Mount&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Mount& m) {
    return os << "Mount(" << m.path << ", " << m.typeName << ", " << m.mode << ")";
  }
};

}  // namespace Lodex
