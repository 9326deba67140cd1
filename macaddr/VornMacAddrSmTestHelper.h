// The chip helper of the test mode (VORNMACT_TEST_HELPER_OUTPUT): the host operations and
// flush entry points of the base, with every hardware write going straight into the output
// table at once. It never writes macTableIn. Only "Router" and "Cpu" have a destination.
#pragma once

#include "macaddr/VornMacAddrSmHelperBase.h"
#include "macaddr/VornMacAddrSmTestHelperOutput.h"

namespace Hardware::VornMact {

class VornMacAddrSmTestHelper : public VornMacAddrSmHelperBase {
 public:
  static constexpr U32 kMaxRemoteMacs = 524288;

  VornMacAddrSmTestHelper(Qor::Name name, const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable,
                          const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                          const Qor::Ptr<const Bridging::Status>& bridgingStatus,
                          const Qor::Ptr<MacShadowTable>& shadowTable,
                          const Qor::Ptr<HostKeyTable>& missingInFdbStatus,
                          const Qor::Ptr<HostKeyTable>& missingInShadowTable,
                          const Qor::Ptr<VornMacAddrSmTestHelperOutput>& testOutput);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacAddrSmTestHelper"; }

  void configureAgingTime(S32 agingTime) override;
  void enableLearning(Ovix::IntfId intf, bool enable) override;
  U32 getMaxRemoteMacs() override;
  void addMac(const Ovix::EthAddr& macaddr, U32 vlanId, const Hardware::Vorn::DestinationId& destId,
              Bridging::EntryType entryType) override;
  void removeMac(const Ovix::EthAddr& macaddr, U32 vlanId, Bridging::EntryType entryType) override;
  Hardware::Vorn::DestinationId destIdFromIntf(Ovix::IntfId intf) override;
  // Deletes the matching output entries at once.
  void flushVlanDest(S32 vlanId, const Hardware::Vorn::DestinationId& destId) override;

  const Qor::Ptr<VornMacAddrSmTestHelperOutput>& testOutput() const { return testOutput_; }

 private:
  Qor::Ptr<VornMacAddrSmTestHelperOutput> testOutput_;
};

}  // namespace Hardware::VornMact
