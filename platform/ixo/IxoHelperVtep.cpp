/*
 * Holds the request and acknowledgement counters, UDP ports, flags and next-hop map, and turns
 * changes to them into calls on the observers. The increment methods add one and go through the
 * matching setter, so a request and a direct write share one notification path. Config and Status
 * are separate fields: raising a request leaves the acknowledgement as it was until that is
 * written too. The useUniqGenId handler alone runs behind a guard that catches standard exceptions
 * and holds its owner.
 */
#include "platform/ixo/IxoHelperVtep.h"

#include "platform/ixo/IxoVxlanTrace.h"

namespace IxoHelper {

using Ixo::VXLAN::ixoVxlanTrace;

void IxoHelperVtep::Notifiee::onNotificationException(AttrId attr, const std::exception& e) {
  QTRACE(ixoVxlanTrace(), 0,
         "IxoHelperVtep::Notifiee::onNotificationException attr " << static_cast<U32>(attr) << ": " << e.what());
}

void IxoHelperVtep::Notifiee::onUseUniqGenIdGuarded() {
  // An owner that nothing counts yet (still being made) must not be counted here: releasing
  // the only reference would delete it.
  const Qor::PtrInterface* o = owner();
  // With one outside reference, hold makes it two, so a handler that drops the outside one cannot
  // delete the owner before the catch block is done.
  Qor::Ptr<const Qor::PtrInterface> hold(o != nullptr && o->references() > 0 ? o : nullptr);
  // An exception not derived from std::exception still leaves this method.
  try {
    onUseUniqGenId();
  } catch (const std::exception& e) {
    onNotificationException(AttrId::useUniqGenId, e);
  }
}

IxoHelperVtep::IxoHelperVtep(Qor::Name name)
    : Qor::Entity(std::move(name)), nextHopIdToTunnelIdMap_([this](const Ixo::IxoNextHopId& nh) {
        notifiees_.notify(&Notifiee::onNextHopIdToTunnelIdMap, nh);
      }) {
  Ixo::VXLAN::traceMade("IxoHelperVtep " + this->name());
}

IxoHelperVtep::~IxoHelperVtep() { Ixo::VXLAN::traceReleased("IxoHelperVtep " + name()); }

void IxoHelperVtep::nextHopIdToTunnelIdMapDel(Ixo::IxoNextHopId nextHopId) { nextHopIdToTunnelIdMap_.del(nextHopId); }

void IxoHelperVtep::nextHopIdToTunnelIdMapDel(NextHopIdToTunnelIdMapIterator position) {
  if (position == nextHopIdToTunnelIdMap_.end()) return;
  nextHopIdToTunnelIdMap_.del(position->first);
}

// The next hop need not be in the map, so an observer looking it up can get null.
void IxoHelperVtep::nextHopIdToTunnelIdMapNotify(Ixo::IxoNextHopId nextHopId) {
  notifiees_.notify(&Notifiee::onNextHopIdToTunnelIdMap, nextHopId);
}

void IxoHelperVtep::nextHopIdToTunnelIdMapIs(Ixo::IxoNextHopId nextHopId, Ixo::IxoTunnelId tunnelId) {
  nextHopIdToTunnelIdMap_.set(nextHopId, tunnelId);
}

void IxoHelperVtep::counterIs(U32& field, U32 v, void (Notifiee::*fn)()) {
  Qor::assignAndNotify(field, v, notifiees_, fn);
}

// The unsigned counter wraps from 0xFFFFFFFF to 0, which still differs from the old value and so
// notifies; Config and Status can be compared for equality, not by size.
void IxoHelperVtep::hwInitConfigInc() { hwInitConfigIs(hwInitConfig_ + 1); }
void IxoHelperVtep::hwInitConfigIs(U32 v) { counterIs(hwInitConfig_, v, &Notifiee::onHwInitConfig); }
void IxoHelperVtep::hwInitStatusIs(U32 v) { counterIs(hwInitStatus_, v, &Notifiee::onHwInitStatus); }
void IxoHelperVtep::hwCleanupConfigInc() { hwCleanupConfigIs(hwCleanupConfig_ + 1); }
void IxoHelperVtep::hwCleanupConfigIs(U32 v) { counterIs(hwCleanupConfig_, v, &Notifiee::onHwCleanupConfig); }
void IxoHelperVtep::hwCleanupStatusInc() { hwCleanupStatusIs(hwCleanupStatus_ + 1); }
void IxoHelperVtep::hwCleanupStatusIs(U32 v) { counterIs(hwCleanupStatus_, v, &Notifiee::onHwCleanupStatus); }

void IxoHelperVtep::useUniqGenIdIs(bool v) {
  if (useUniqGenId_ == v) return;
  useUniqGenId_ = v;
  // The flag is stored first, so a handler reading the base useUniqGenId() sees the new value.
  notifyUseUniqGenId();
}

void IxoHelperVtep::notifyUseUniqGenId() { notifiees_.notify(&Notifiee::onUseUniqGenIdGuarded); }

void IxoHelperVtep::udpPortConfigIs(Ovix::UdpPort v) {
  Qor::assignAndNotify(udpPortConfig_, v, notifiees_, &Notifiee::onUdpPortConfig);
}
void IxoHelperVtep::udpPortStatusIs(Ovix::UdpPort v) {
  Qor::assignAndNotify(udpPortStatus_, v, notifiees_, &Notifiee::onUdpPortStatus);
}

void IxoHelperVtep::dataPathLearningDisableConfigInc() {
  dataPathLearningDisableConfigIs(dataPathLearningDisableConfig_ + 1);
}
void IxoHelperVtep::dataPathLearningDisableConfigIs(U32 v) {
  counterIs(dataPathLearningDisableConfig_, v, &Notifiee::onDataPathLearningDisableConfig);
}
void IxoHelperVtep::dataPathLearningDisableStatusIs(U32 v) {
  counterIs(dataPathLearningDisableStatus_, v, &Notifiee::onDataPathLearningDisableStatus);
}
void IxoHelperVtep::dataPathLearningEnableConfigInc() {
  dataPathLearningEnableConfigIs(dataPathLearningEnableConfig_ + 1);
}
void IxoHelperVtep::dataPathLearningEnableConfigIs(U32 v) {
  counterIs(dataPathLearningEnableConfig_, v, &Notifiee::onDataPathLearningEnableConfig);
}
// One increment answers one request: if Config went from 2 to 4 while Status stayed 2, this gives
// 3, still behind, whereas writing 4 directly answers both.
void IxoHelperVtep::dataPathLearningEnableStatusInc() {
  dataPathLearningEnableStatusIs(dataPathLearningEnableStatus_ + 1);
}
void IxoHelperVtep::dataPathLearningEnableStatusIs(U32 v) {
  counterIs(dataPathLearningEnableStatus_, v, &Notifiee::onDataPathLearningEnableStatus);
}

void IxoHelperVtep::controllerClientL3ModeIs(bool v) {
  Qor::assignAndNotify(controllerClientL3Mode_, v, notifiees_, &Notifiee::onControllerClientL3Mode);
}

}  // namespace IxoHelper
