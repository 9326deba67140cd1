// The VTEP helper interface of the forwarding-abstraction layer's VTEP machine. The machine
// calls the hooks (source IPs, UDP port, limits) and raises the request counters (hardware
// init and clean-up, data-path learning disable and enable); the chip side acknowledges a
// request by copying its Config counter into the matching Status counter. The layer writes
// nextHopIdToTunnelIdMap, the tunnel of each next hop.
//
// Every hook's default does nothing; getMaxRemoteVteps is 0, useUniqGenId false.
#pragma once

#include <exception>

#include "platform/ovix/IpAddr.h"
#include "platform/ixo/IxoBaseHelper.h"
#include "platform/ixo/IxoNextHopId.h"
#include "platform/ixo/IxoTunnelId.h"
#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace IxoHelper {

class IxoHelperVtep : public Qor::Entity, public Ixo::IxoBaseHelper {
 public:
  // Attribute ids handed to a notifiee's exception handler.
  enum class AttrId : U32 { useUniqGenId = 1 };

  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onHwInitConfig() {}
    virtual void onHwInitStatus() {}
    virtual void onHwCleanupConfig() {}
    virtual void onHwCleanupStatus() {}
    virtual void onUseUniqGenId() {}
    virtual void onUdpPortConfig() {}
    virtual void onUdpPortStatus() {}
    virtual void onDataPathLearningDisableConfig() {}
    virtual void onDataPathLearningDisableStatus() {}
    virtual void onDataPathLearningEnableConfig() {}
    virtual void onDataPathLearningEnableStatus() {}
    virtual void onNextHopIdToTunnelIdMap(Ixo::IxoNextHopId) {}
    virtual void onControllerClientL3Mode() {}
    // Gets an exception that one of this notifiee's handlers threw; the default traces it.
    virtual void onNotificationException(AttrId attr, const std::exception& e);
    // Runs onUseUniqGenId, handing an exception to onNotificationException, and holds the
    // owner by a counted reference meanwhile (when something already counts it).
    void onUseUniqGenIdGuarded();
  };

  using NextHopIdToTunnelIdMap = Qor::HashMap<Ixo::IxoNextHopId, Ixo::IxoTunnelId>;
  using NextHopIdToTunnelIdMapIterator = decltype(std::declval<const NextHopIdToTunnelIdMap&>().begin());

  explicit IxoHelperVtep(Qor::Name name);
  ~IxoHelperVtep() override;
  const char* fwkType() const override { return "IxoHelper::IxoHelperVtep"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  virtual bool useUniqGenId() const { return useUniqGenId_; }
  virtual void updateLocalVtepSrcIp(Ovix::IntfId /*vtiIntfId*/, Ovix::IpAddr /*localVtepSrcIp*/) {}
  virtual void updateVarpVtepSrcIp(Ovix::IntfId /*vtiIntfId*/, Ovix::IpAddr /*varpVtepSrcIp*/) {}
  virtual U32 getTunnelPortId() const { return 0; }
  virtual U32 getVxlanCpuSourcePortId() const { return 0; }
  virtual void verifyUdpPort(Ovix::IntfId /*vtiIntfId*/, Ovix::UdpPort /*udpPort*/) {}
  virtual void verifyLocalVtepSrcIp(Ovix::IntfId /*vtiIntfId*/, Ovix::IpAddr /*localVtepSrcIp*/) {}
  virtual void verifyVarpVtepSrcIp(Ovix::IntfId /*vtiIntfId*/, Ovix::IpAddr /*varpVtepSrcIp*/) {}
  virtual void verifyVccMode(bool /*vccMode*/) {}
  virtual U32 getMaxRemoteVteps() const { return 0; }
  virtual void nextHopIdToTunnelIdMapDel(Ixo::IxoNextHopId nextHopId);
  virtual void nextHopIdToTunnelIdMapDel(NextHopIdToTunnelIdMapIterator position);
  // Tells the observers about a next hop without changing it.
  virtual void nextHopIdToTunnelIdMapNotify(Ixo::IxoNextHopId nextHopId);
  virtual void nextHopIdToTunnelIdMapIs(Ixo::IxoNextHopId nextHopId, Ixo::IxoTunnelId tunnelId);
  virtual void hwInitConfigInc();
  virtual void hwInitConfigIs(U32 v);
  virtual void hwInitStatusIs(U32 v);
  virtual void hwCleanupConfigInc();
  virtual void hwCleanupConfigIs(U32 v);
  virtual void hwCleanupStatusInc();
  virtual void hwCleanupStatusIs(U32 v);
  virtual void useUniqGenIdIs(bool v);
  virtual void udpPortConfigIs(Ovix::UdpPort v);
  virtual void udpPortStatusIs(Ovix::UdpPort v);
  virtual void dataPathLearningDisableConfigInc();
  virtual void dataPathLearningDisableConfigIs(U32 v);
  virtual void dataPathLearningDisableStatusIs(U32 v);
  virtual void dataPathLearningEnableConfigInc();
  virtual void dataPathLearningEnableConfigIs(U32 v);
  virtual void dataPathLearningEnableStatusInc();
  virtual void dataPathLearningEnableStatusIs(U32 v);
  virtual void controllerClientL3ModeIs(bool v);

  U32 hwInitConfig() const { return hwInitConfig_; }
  U32 hwInitStatus() const { return hwInitStatus_; }
  U32 hwCleanupConfig() const { return hwCleanupConfig_; }
  U32 hwCleanupStatus() const { return hwCleanupStatus_; }
  U32 dataPathLearningDisableConfig() const { return dataPathLearningDisableConfig_; }
  U32 dataPathLearningDisableStatus() const { return dataPathLearningDisableStatus_; }
  U32 dataPathLearningEnableConfig() const { return dataPathLearningEnableConfig_; }
  U32 dataPathLearningEnableStatus() const { return dataPathLearningEnableStatus_; }
  Ovix::UdpPort udpPortConfig() const { return udpPortConfig_; }
  Ovix::UdpPort udpPortStatus() const { return udpPortStatus_; }
  bool controllerClientL3Mode() const { return controllerClientL3Mode_; }
  const NextHopIdToTunnelIdMap& nextHopIdToTunnelIdMap() const { return nextHopIdToTunnelIdMap_; }
  // The tunnel of a next hop, or null.
  const Ixo::IxoTunnelId* nextHopIdToTunnelIdMap(Ixo::IxoNextHopId nextHopId) const {
    return nextHopIdToTunnelIdMap_.find(nextHopId);
  }

 protected:
  // Tells every observer of the helper about useUniqGenId, one guarded call each.
  void notifyUseUniqGenId();

 private:
  // Stores v and tells the observers through fn when it changes.
  void counterIs(U32& field, U32 v, void (Notifiee::*fn)());

  mutable Qor::NotifierList<Notifiee> notifiees_;
  U32 hwInitConfig_ = 0;
  U32 hwInitStatus_ = 0;
  U32 hwCleanupConfig_ = 0;
  U32 hwCleanupStatus_ = 0;
  U32 dataPathLearningDisableConfig_ = 0;
  U32 dataPathLearningDisableStatus_ = 0;
  U32 dataPathLearningEnableConfig_ = 0;
  U32 dataPathLearningEnableStatus_ = 0;
  Ovix::UdpPort udpPortConfig_ = 0;
  Ovix::UdpPort udpPortStatus_ = 0;
  bool useUniqGenId_ = false;
  bool controllerClientL3Mode_ = false;
  NextHopIdToTunnelIdMap nextHopIdToTunnelIdMap_;
};

}  // namespace IxoHelper
