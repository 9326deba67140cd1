// The chips of the system grouped by chip revision: one fapmask per revision major that the
// chip status lists, in ascending revision major. Chips whose revision major is unknown form
// no group. The flush writer sends each group the traversal of its own chip type.
#pragma once

#include <utility>
#include <vector>

#include "platform/schanaccel/Fapmask.h"
#include "platform/vorn/Status.h"

namespace Hardware::VornMact {

struct FapRevisionGroup {
  Hardware::Vorn::FapRevision revision;
  SchanAccel::Fapmask fapmask;
};

std::vector<FapRevisionGroup> fapmaskForRevision(const Hardware::Vorn::Status& vornStatus);

}  // namespace Hardware::VornMact
