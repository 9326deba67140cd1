#include "poller/FapmaskForRevision.h"

#include <map>

namespace Hardware::VornMact {

std::vector<FapRevisionGroup> fapmaskForRevision(const Hardware::Vorn::Status& vornStatus) {
  std::map<Hardware::Vorn::FapRevMajor, SchanAccel::Fapmask> groups;
  for (const auto& [chip, major] : vornStatus.fapRevMajor()) {
    if (major == Hardware::Vorn::majorUnknown_) continue;
    const U16 chipId = vornStatus.fapId(chip);
    // The low 8 bits of a chip id are its FapId; a chip without an id, or with a FapId beyond
    // the chips a fapmask holds, is in no group.
    const U32 fap = chipId & 0xFFU;
    if (chipId == 0 || fap >= SchanAccel::FapId::null) continue;
    groups[major].fapIdIs(SchanAccel::FapId(fap), true);
  }
  std::vector<FapRevisionGroup> out;
  out.reserve(groups.size());
  for (const auto& [major, mask] : groups) out.push_back({Hardware::Vorn::FapRevision(major, 0), mask});
  return out;
}

}  // namespace Hardware::VornMact
