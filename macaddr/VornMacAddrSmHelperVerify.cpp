// The consistency audit: the learned hosts of the bridging status against the shadow table,
// each side looked for on the other with the destination and entry type the helper programs.
// It records the keys found on one side only and raises one rate-limited system-log message
// per key; it repairs nothing.
#include <optional>

#include "macaddr/MacAddrTrace.h"
#include "macaddr/VornMacAddrSmHelperBase.h"
#include "platform/qor/SysLog.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::DestinationId;

constexpr const char* kVerifyExplanation =
    "FdbStatus Table and Shadow Table maintain the mac table entries in the systemThese two tables going "
    "out-of-sync shows an inconsistent state of the system";
constexpr const char* kVerifyAction =
    "If the inconsisteny lasts over a longer period, the Audit should kick inand rectify the inconsistencies";

const Qor::LogHandle& verifyFailFdbStatus() {
  static const Qor::LogHandle handle(
      "VORNMACT_VERIFY_FAIL_FDBSTATUS", 3,
      "VornMact Verify failed: Inconsistent FdbStatus table entry: mac address %s in Vlan %d ", kVerifyExplanation,
      kVerifyAction, 60.0, 1.0, 0);
  return handle;
}

const Qor::LogHandle& verifyFailShadow() {
  static const Qor::LogHandle handle(
      "VORNMACT_VERIFY_FAIL_SHADOW", 3,
      "VornMact Verify failed: Inconsistent VornMact-Shadow table entry: mac address %s in Vlan %d ",
      kVerifyExplanation, kVerifyAction, 60.0, 1.0, 0);
  return handle;
}

// The destination the helper programs for a host on the interface: drop for the empty
// interface; behind the VXLAN tunnel the FEC of the host's next hop, whose index the bridging
// status does not carry (none: any FEC will do); otherwise the interface's destination.
std::optional<DestinationId> programmedDestination(VornMacAddrSmHelperBase& helper, Ovix::IntfId intf) {
  if (intf.empty()) return DestinationId::drop();
  if (intf.isVxlanTunnel()) return std::nullopt;
  return helper.destIdFromIntf(intf);
}

// A shadow record keeps 16 bits of the destination value and 3 of its type.
bool sameAsRecordHolds(const DestinationId& a, const DestinationId& b) {
  return (a.value() & 0xFFFF) == (b.value() & 0xFFFF) && (a.idType() & 0x7) == (b.idType() & 0x7);
}

// Behind the tunnel lies a FEC, whatever its index; a port, a LAG or a drop is no remote host's.
bool isTunnelDestination(const DestinationId& d) {
  return (d.idType() & 0x7) == static_cast<U8>(Hardware::Vorn::DestIdType::fec);
}

void raiseForEach(const HostKeyTable& keys, const Qor::LogHandle& handle) {
  for (const auto& [key, value] : keys.hostKey()) {
    (void)value;
    Qor::log(handle, key.address, key.fid);
  }
}

}  // namespace

void VornMacAddrSmHelperBase::handleVerify() {
  QTRACE(macAddrSmTrace(), 8, "VornMacAddrSmHelperBase::handleVerify");
  if (!shadowTable_ || !missingInFdbStatus_ || !missingInShadowTable_) return;
  // Each audit reports what disagrees now: a key repaired since the last run is not reported again.
  missingInShadowTable_->hostKeyDelAll();
  missingInFdbStatus_->hostKeyDelAll();

  if (bridgingStatus_) {
    for (const auto& [fid, fdbStatus] : bridgingStatus_->fdbStatus()) {
      for (const auto& [mac, host] : fdbStatus->learnedHost()) {
        std::optional<DestinationId> destId = programmedDestination(*this, host.intf);
        if (!destId) {
          const DestinationId held =
              shadowTable_->arrayEntry(shadowTable_->hasEntry(Bridging::HostKey{fid, mac})).destination;
          if (isTunnelDestination(held)) destId = held;
        }
        if (destId && shadowTable_->verifyShadowEntry(fid, mac, host.entryType, *destId)) continue;
        QTRACE(macAddrSmTrace(), 8, "No shadow table entry for vlan : " << fid << " mac : " << mac);
        missingInShadowTable_->hostKeyIs(Bridging::HostKey{fid, mac}, true);
      }
    }
  }

  for (const auto& [idx, entry] : shadowTable_->arrayEntry()) {
    (void)idx;
    const Bridging::HostKey& key = entry.hostKey;
    const Qor::Ptr<Bridging::FdbStatus> fdbStatus = bridgingStatus_ ? bridgingStatus_->fdbStatus(key.fid) : nullptr;
    const Bridging::LearnedHost host = fdbStatus ? fdbStatus->learnedHost(key.address) : Bridging::LearnedHost{};
    if (host == Bridging::LearnedHost{}) {
      QTRACE(macAddrSmTrace(), 8, "No fdbstatus entry for : vlan : " << key.fid << " mac : " << key.address);
      missingInFdbStatus_->hostKeyIs(key, true);
      continue;
    }
    const std::optional<DestinationId> destId = programmedDestination(*this, host.intf);
    const bool sameDestination =
        destId ? sameAsRecordHolds(*destId, entry.destination) : isTunnelDestination(entry.destination);
    if (sameDestination && entry.entryType == host.entryType) continue;
    QTRACE(macAddrSmTrace(), 8, "fdbstatus entry mismatch for : vlan : " << key.fid << " mac : " << key.address);
    missingInFdbStatus_->hostKeyIs(key, true);
  }

  if (const std::size_t n = missingInShadowTable_->hostKeyCount(); n > 0) {
    QTRACE(macAddrSmTrace(), 8, "ExtraFdbEntries : " << n);
    raiseForEach(*missingInShadowTable_, verifyFailFdbStatus());
  }
  if (const std::size_t n = missingInFdbStatus_->hostKeyCount(); n > 0) {
    QTRACE(macAddrSmTrace(), 8, "ExtraShadowEntries " << n);
    raiseForEach(*missingInFdbStatus_, verifyFailShadow());
  }
}

}  // namespace Hardware::VornMact
