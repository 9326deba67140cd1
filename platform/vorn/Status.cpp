#include "platform/vorn/Status.h"

#include <algorithm>

namespace Hardware::Vorn {

Status::Status(Qor::Name name)
    : Qor::Entity(std::move(name)),
      fapId_([this](const std::string& c) { notifiees_.notify(&Notifiee::onFapId, c); }, U16{0}),
      fapRevMajor_([this](const std::string& c) { notifiees_.notify(&Notifiee::onFapRevMajor, c); },
                   majorUnknown_),
      systemPhyPortId_([this](const Ovix::IntfId& i) { notifiees_.notify(&Notifiee::onSystemPhyPortId, i); },
                       kNoSystemPhyPortId),
      lagStatus_([this](const Ovix::IntfId& i) { notifiees_.notify(&Notifiee::onLagStatus, i); }),
      slotInfo_([this](const std::string& s) { notifiees_.notify(&Notifiee::onSlotInfo, s); }),
      slotFapType_([this](const std::string& s) { notifiees_.notify(&Notifiee::onSlotFapType, s); },
                   fapTypeUnknown_) {}

void Status::systemPhyPortIdIs(const Ovix::IntfId& i, U16 id) {
  const U16 previous = systemPhyPortId_.value(i);
  if (previous != kNoSystemPhyPortId) {
    auto it = intfOfSystemPhyPortId_.find(previous);
    if (it != intfOfSystemPhyPortId_.end() && it->second == i) intfOfSystemPhyPortId_.erase(it);
  }
  if (id != kNoSystemPhyPortId) intfOfSystemPhyPortId_[id] = i;
  systemPhyPortId_.set(i, id);
}

const Ovix::IntfId* Status::intfOfSystemPhyPortId(U16 id) const {
  auto it = intfOfSystemPhyPortId_.find(id);
  return it == intfOfSystemPhyPortId_.end() ? nullptr : &it->second;
}

std::string Status::fapName(U8 id) const {
  for (const auto& [chip, chipId] : fapId_) {
    if (static_cast<U8>(chipId & 0xFF) == id) return chip;
  }
  return {};
}

FapMaskType getFapMaskType(const Status& status, const std::string& chip) {
  return fapMaskTypeOfMajor(status.fapRevMajor(chip));
}

FapMaskType getFapMaskType(const Status& status, U8 fapId) { return getFapMaskType(status, status.fapName(fapId)); }

U32 maxForFapRevMajors(const Status& status, FapType fapType, const std::function<U32(const FapRevMajor&)>& fn) {
  U32 best = 0;
  for (const auto& [chip, major] : status.fapRevMajor()) {
    auto row = findChipRow([major](const ChipRow& r) { return r.major == major; });
    if (fapType != fapTypeUnknown_ && (!row || row->fapType != fapType)) continue;
    best = std::max(best, fn(major));
  }
  return best;
}

}  // namespace Hardware::Vorn
