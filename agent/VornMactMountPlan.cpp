#include "agent/VornMactMountPlan.h"

namespace Hardware::VornMact {

std::string mountPath(const MountRow& row, const std::string& cellPath, U16 cellId) {
  switch (row.form) {
    case MountPathForm::plain:
      return row.path;
    case MountPathForm::cellPrefix:
      return cellPath + row.path;
    case MountPathForm::cellIdFormat: {
      // The cell id goes in as text; the row's text is never a printf format.
      std::string path = row.path;
      const std::size_t at = path.find("%d");
      if (at != std::string::npos) path.replace(at, 2, std::to_string(cellId));
      return path;
    }
  }
  return row.path;
}

}  // namespace Hardware::VornMact
