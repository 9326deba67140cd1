/*
 * Serves the VTEP helper's requests; copying a Config counter into the matching Status counter is
 * the acknowledgement. Construction attaches the reactors and then handles hardware init and
 * clean-up itself, so requests already waiting are answered. A learning request takes a longer
 * way: it sets the enabled flag of the learning configuration, and handleRmacLearningStatus
 * compares that flag with the two learning statuses, at once and again on each change of either,
 * acknowledging only when all three are equal.
 */
#include "vxlan/VornMactHelperVtepSm.h"

#include "platform/ringlog/RingLog.h"
#include "vxlan/VxlanTrace.h"

namespace Hardware::VornMact {

VornMactHelperVtepSm::VornMactHelperVtepSm(
    const Qor::Ptr<VornMactIxoHelperVtep>& vtepHelper,
    const Qor::Ptr<DataPlaneRemoteMacLearningConfig>& rmacLearningConfig,
    const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornAclStatus,
    const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornL3Status)
    : vtepHelper_(vtepHelper),
      rmacLearningConfig_(rmacLearningConfig),
      rmacLearningVornAclStatus_(rmacLearningVornAclStatus),
      rmacLearningVornL3Status_(rmacLearningVornL3Status) {
  // The reactors keep this object as a plain pointer; its own unique_ptr members hold them, so
  // they do not outlive it. An absent input gets no reactor.
  if (vtepHelper_) qorVtepHelper_ = std::make_unique<QorVtepHelper>(this, vtepHelper_);
  if (rmacLearningVornAclStatus_) {
    qorRmacLearningVornAclStatus_ = std::make_unique<QorRmacLearningStatus>(this, rmacLearningVornAclStatus_);
  }
  if (rmacLearningVornL3Status_) {
    qorRmacLearningVornL3Status_ = std::make_unique<QorRmacLearningStatus>(this, rmacLearningVornL3Status_);
  }
  handleInitialized();
}

VornMactHelperVtepSm::~VornMactHelperVtepSm() { QTRACE(vxlanTrace(), 9, "VornMactHelperVtepSm released"); }

void VornMactHelperVtepSm::handleInitialized() {
  QTRACE(vxlanTrace(), 5, "VornMactHelperVtepSm::handleInitialized");
  // Must come first: both handlers below return without acknowledging while this is false.
  initialized_ = true;
  handleHwInitConfig();
  handleHwCleanupConfig();
}

void VornMactHelperVtepSm::handleHwInitConfig() {
  const U32 config = vtepHelper_ ? vtepHelper_->hwInitConfig() : 0;
  QTRACE(vxlanTrace(), 5, "VornMactHelperVtepSm::handleHwInitConfig hwInit config " << config);
  RingLog::log("VornMactHelperVtepSm::handleHwInitConfig hwInit config ", config);
  if (!initialized_ || !vtepHelper_) return;
  vtepHelper_->hwInitStatusIs(config);
}

void VornMactHelperVtepSm::handleHwCleanupConfig() {
  const U32 config = vtepHelper_ ? vtepHelper_->hwCleanupConfig() : 0;
  QTRACE(vxlanTrace(), 5, "VornMactHelperVtepSm::handleHwCleanupConfig hwCleanup config " << config);
  RingLog::log("VornMactHelperVtepSm::handleHwCleanupConfig hwCleanup config ", config);
  if (!initialized_ || !vtepHelper_) return;
  // Set before the acknowledgement, so whoever sees the new clean-up status finds learning already
  // enabled.
  if (rmacLearningConfig_) rmacLearningConfig_->enabledIs(true);
  vtepHelper_->hwCleanupStatusIs(config);
}

void VornMactHelperVtepSm::handleDataPathLearningDisableConfig() {
  QTRACE(vxlanTrace(), 8, __PRETTY_FUNCTION__);
  if (rmacLearningConfig_) rmacLearningConfig_->enabledIs(false);
  // Both statuses may already hold the wanted value; then no change of theirs would run the
  // handshake, so it runs here too.
  handleRmacLearningStatus();
}

void VornMactHelperVtepSm::handleDataPathLearningEnableConfig() {
  QTRACE(vxlanTrace(), 8, __PRETTY_FUNCTION__);
  if (rmacLearningConfig_) rmacLearningConfig_->enabledIs(true);
  handleRmacLearningStatus();
}

// An absent status has not agreed to anything yet, and without a configuration there is no
// request to acknowledge: the request waits.
void VornMactHelperVtepSm::handleRmacLearningStatus() {
  QTRACE(vxlanTrace(), 8, "VornMactHelperVtepSm::handleRmacLearningStatus");
  if (!rmacLearningVornAclStatus_ || !rmacLearningVornL3Status_ || !rmacLearningConfig_ || !vtepHelper_) {
    QTRACE(vxlanTrace(), 8, "VornMactHelperVtepSm::handleRmacLearningStatus learning status or config absent");
    return;
  }
  const bool acl = rmacLearningVornAclStatus_->enabled();
  // With a disable request the flag is false: ACL false and L3 still true stops here, and L3's
  // later change to false lets the request through.
  if (acl != rmacLearningVornL3Status_->enabled()) return;
  // Just after a request both sides can still agree on the old value; without this test a disable
  // request would be answered as an enable.
  if (rmacLearningConfig_->enabled() != acl) return;
  if (acl) {
    vtepHelper_->dataPathLearningEnableStatusIs(vtepHelper_->dataPathLearningEnableConfig());
    QTRACE(vxlanTrace(), 9, "dataPathLearningEnableStatus" << vtepHelper_->dataPathLearningEnableStatus());
  } else {
    vtepHelper_->dataPathLearningDisableStatusIs(vtepHelper_->dataPathLearningDisableConfig());
    QTRACE(vxlanTrace(), 9, "dataPathLearningDisableStatus: " << vtepHelper_->dataPathLearningDisableStatus());
  }
}

Qor::Ptr<VornMactHelperVtepSm> vornMactHelperVtepSmFactory(
    const Qor::Ptr<VornMactIxoHelperVtep>& vtepHelper,
    const Qor::Ptr<DataPlaneRemoteMacLearningConfig>& rmacLearningConfig,
    const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornAclStatus,
    const Qor::Ptr<const DataPlaneRemoteMacLearningStatus>& rmacLearningVornL3Status) {
  Qor::Ptr<VornMactHelperVtepSm> sm = Qor::makePtr<VornMactHelperVtepSm>(
      vtepHelper, rmacLearningConfig, rmacLearningVornAclStatus, rmacLearningVornL3Status);
  sm->hasNotificationActiveIs(true);
  return sm;
}

}  // namespace Hardware::VornMact
