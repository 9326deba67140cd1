/*
 * Implements the VTEP helper's hooks, which trace without touching the chip, its fixed limit of
 * 31744 remote VTEPs (0x7C00), and one observed flag.
 */
#include "vxlan/VornMactIxoHelperVtep.h"

#include "vxlan/VxlanTrace.h"

namespace Hardware::VornMact {

void VornMactIxoHelperVtep::updateLocalVtepSrcIp(Ovix::IntfId, Ovix::IpAddr) {
  QTRACE(vxlanTrace(), 5, "VornMactIxoHelperVtep::updateLocalVtepSrcIp");
}

void VornMactIxoHelperVtep::verifyUdpPort(Ovix::IntfId, Ovix::UdpPort) {
  QTRACE(vxlanTrace(), 5, "VornMactIxoHelperVtep::verifyUdpPort");
}

void VornMactIxoHelperVtep::verifyLocalVtepSrcIp(Ovix::IntfId, Ovix::IpAddr) {
  QTRACE(vxlanTrace(), 5, "VornMactIxoHelperVtep::verifyLocalVtepSrcIp");
}

U32 VornMactIxoHelperVtep::getMaxRemoteVteps() const {
  QTRACE(vxlanTrace(), 5, "VornMactIxoHelperVtep::getMaxRemoteVteps max size " << kMaxRemoteVteps);
  return kMaxRemoteVteps;
}

void VornMactIxoHelperVtep::useUniqGenIdIs(bool value) {
  if (value == useUniqGenId_) return;
  // Stored before the notification, so an observer that reads the flag back gets the new value.
  useUniqGenId_ = value;
  notifyUseUniqGenId();
}

}  // namespace Hardware::VornMact
