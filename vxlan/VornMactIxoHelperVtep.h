// The chip family's VTEP helper, handed to the forwarding-abstraction layer's VTEP machine.
// Its hooks only trace: the source IPs and the UDP port are programmed elsewhere. Requests
// raised on its counters are answered by VornMactHelperVtepSm; the poll synchronisation
// reads its next-hop-to-tunnel map.
#pragma once

#include "platform/ixo/IxoHelperVtep.h"

namespace Hardware::VornMact {

class VornMactIxoHelperVtep : public IxoHelper::IxoHelperVtep {
 public:
  // The most remote VTEPs the chip family takes.
  static constexpr U32 kMaxRemoteVteps = 0x7C00;

  explicit VornMactIxoHelperVtep(Qor::Name name) : IxoHelper::IxoHelperVtep(std::move(name)) {}
  const char* fwkType() const override { return "Hardware::VornMact::VornMactIxoHelperVtep"; }

  bool useUniqGenId() const override { return useUniqGenId_; }
  void updateLocalVtepSrcIp(Ovix::IntfId vtiIntfId, Ovix::IpAddr localVtepSrcIp) override;
  void verifyUdpPort(Ovix::IntfId vtiIntfId, Ovix::UdpPort udpPort) override;
  void verifyLocalVtepSrcIp(Ovix::IntfId vtiIntfId, Ovix::IpAddr localVtepSrcIp) override;
  U32 getMaxRemoteVteps() const override;
  // Stores the value and tells the helper's observers, when it changes.
  void useUniqGenIdIs(bool value) override;

 private:
  bool useUniqGenId_ = true;
};

}  // namespace Hardware::VornMact
