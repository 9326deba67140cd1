/*
 * Forwards changes of the status's keyed collections to its notifiees and keeps two plain maps
 * beside them: system port id back to interface, and LAG to member ids. The plain maps notify
 * nobody by themselves, so their setters must keep them in step. The free functions at the end go
 * from a chip to its revision major and on to chip table data.
 */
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
    // Two interfaces may have written the same id: if A and then B took 7, the entry names B, and
    // moving A away must leave it.
    if (it != intfOfSystemPhyPortId_.end() && it->second == i) intfOfSystemPhyPortId_.erase(it);
  }
  if (id != kNoSystemPhyPortId) intfOfSystemPhyPortId_[id] = i;
  // Written last, so the reverse map is already up to date when the collection's callback runs.
  systemPhyPortId_.set(i, id);
}

const Ovix::IntfId* Status::intfOfSystemPhyPortId(U16 id) const {
  auto it = intfOfSystemPhyPortId_.find(id);
  return it == intfOfSystemPhyPortId_.end() ? nullptr : &it->second;
}

LagMemberId Status::lagMemberId(const Ovix::IntfId& lag, const Ovix::IntfId& member) const {
  auto l = lagMemberId_.find(lag);
  if (l == lagMemberId_.end()) return kNoLagMemberId;
  auto m = l->second.find(member);
  return m == l->second.end() ? kNoLagMemberId : m->second;
}

U32 Status::lagMemberCount(const Ovix::IntfId& lag) const {
  auto l = lagMemberId_.find(lag);
  return l == lagMemberId_.end() ? 0 : static_cast<U32>(l->second.size());
}

void Status::lagMemberIdIs(const Ovix::IntfId& lag, const Ovix::IntfId& member, LagMemberId id) {
  // An absent member reads as kNoLagMemberId, so deleting one ends here without a notification,
  // and the lookup in the removal branch below is sure to find the LAG.
  if (lagMemberId(lag, member) == id) return;
  if (id == kNoLagMemberId) {
    auto l = lagMemberId_.find(lag);
    l->second.erase(member);
    if (l->second.empty()) lagMemberId_.erase(l);
  } else {
    lagMemberId_[lag][member] = id;
  }
  notifiees_.notify(&Notifiee::onLagMemberId, lag, member);
}

std::string Status::fapName(U8 id) const {
  for (const auto& [chip, chipId] : fapId_) {
    // Only the low byte is compared, so chip id 0x0103 answers to 3; the first match wins.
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
    auto row = findChipRow([major = major](const ChipRow& r) { return r.major == major; });
    // With a FAP type given, a chip whose major has no table row is skipped; with fapTypeUnknown_
    // its major still goes to fn.
    if (fapType != fapTypeUnknown_ && (!row || row->fapType != fapType)) continue;
    best = std::max(best, fn(major));
  }
  return best;
}

}  // namespace Hardware::Vorn
