// Starts the chips' hardware aging passes: one aging command to all chips on the aging ring,
// periodically (the aging time divided by the passes the oldest chip needs per aging time,
// counted from the previous pass's completion) and at once on every aging request. A completed
// pass asks for a full poll next. It only enqueues on its own ring and writes the poller
// status's next poll type.
#pragma once

#include <array>
#include <memory>

#include "commands/MactAgingRequest.h"
#include "commands/MactPollerStatus.h"
#include "platform/qor/Clock.h"
#include "platform/schanaccel/CmdRingConfig.h"
#include "platform/schanaccel/CmdRingStatus.h"
#include "platform/vorn/Status.h"
#include "poller/MacAging.h"

namespace Hardware::VornMact {

// Aging passes per aging time.
using AgingCycles = U32;
inline constexpr AgingCycles lemAgePollCyclesDefault = 3;
inline constexpr AgingCycles lemAgePollCyclesGen1 = 1;
inline constexpr AgingCycles lemAgePollCyclesGen3 = 7;
inline constexpr AgingCycles lemAgePollCyclesGen4 = 7;

struct AgingCyclesRow {
  Hardware::Vorn::FapType oldestFapType;
  AgingCycles cycles;
};

// Passes per aging time by the FAP type of the oldest chip; any other FAP type takes
// lemAgePollCyclesDefault.
inline constexpr std::array<AgingCyclesRow, 4> kAgingCycles{{
    {1, lemAgePollCyclesGen1},
    {2, lemAgePollCyclesDefault},
    {3, lemAgePollCyclesGen3},
    {4, lemAgePollCyclesGen4},
}};

AgingCycles agingCycles(Hardware::Vorn::FapType oldestFapType);

// The aging time beyond which periodic passes are no further apart.
inline constexpr S32 kMaxAgingTime = 70000;

// Seconds from one pass's completion to the next periodic pass; kNever when the aging time is
// not positive (no periodic aging).
Qor::Seconds agingInterval(S32 agingTime, Hardware::Vorn::FapType oldestFapType);

class VornMacAgingSm : public Qor::PtrInterface {
 public:
  class QorClock : public Qor::ClockReactor {
   public:
    QorClock(VornMacAgingSm* owner, const Qor::Ptr<const Qor::Clock>& clock)
        : Qor::ClockReactor(owner, clock), owner_(owner) {}
    void onTime() override { owner_->handleTime(); }

   private:
    VornMacAgingSm* owner_;  // not owned
  };
  class QorCmdRingStatus : public Qor::Reactor<SchanAccel::CmdRingStatus> {
   public:
    QorCmdRingStatus(VornMacAgingSm* owner, const Qor::Ptr<SchanAccel::CmdRingStatus>& s)
        : Qor::Reactor<SchanAccel::CmdRingStatus>(owner, s), owner_(owner) {}
    void onCompletedVersion() override { owner_->handleCmdRingCompleted(); }

   private:
    VornMacAgingSm* owner_;  // not owned
  };
  class QorMacAging : public Qor::Reactor<const MacAging> {
   public:
    QorMacAging(VornMacAgingSm* owner, const Qor::Ptr<const MacAging>& a)
        : Qor::Reactor<const MacAging>(owner, a), owner_(owner) {}
    void onAgingTime() override { owner_->handleAgingTime(); }

   private:
    VornMacAgingSm* owner_;  // not owned
  };
  class QorMacAgingRequest : public Qor::Reactor<const MactAgingRequest> {
   public:
    QorMacAgingRequest(VornMacAgingSm* owner, const Qor::Ptr<const MactAgingRequest>& r)
        : Qor::Reactor<const MactAgingRequest>(owner, r), owner_(owner) {}
    void onAgingRequest() override { owner_->handleTime(); }

   private:
    VornMacAgingSm* owner_;  // not owned
  };

  // A null entity leaves its reactor out. Arms the first periodic pass one interval from now.
  VornMacAgingSm(const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                 const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, const Qor::Ptr<const MacAging>& macAging,
                 const Qor::Ptr<const MactAgingRequest>& macAgingRequest,
                 const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                 const Qor::Ptr<MactPollerStatus>& pollerStatus);
  // Makes the machine with its notification on.
  static Qor::Ptr<VornMacAgingSm> VornMacAgingSmIs(const Qor::Ptr<const Qor::Clock>& clock,
                                                   const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                                                   const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                                                   const Qor::Ptr<const MacAging>& macAging,
                                                   const Qor::Ptr<const MactAgingRequest>& macAgingRequest,
                                                   const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                   const Qor::Ptr<MactPollerStatus>& pollerStatus);
  ~VornMacAgingSm() override;
  const char* fwkType() const override { return "Hardware::VornMact::VornMacAgingSm"; }

  void handleInitialized();
  // Re-arms the periodic pass one interval from now, or disarms it.
  void handleAgingTime();
  // Sends one aging pass to all chips.
  void handleTime();
  void handleCmdRingCompleted();

  const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig() const { return cmdRingConfig_; }
  const Qor::Ptr<const MacAging>& macAging() const { return macAging_; }
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  const Qor::Ptr<MactPollerStatus>& pollerStatus() const { return pollerStatus_; }
  bool initialized() const { return initialized_; }

 private:
  std::unique_ptr<QorClock> clock_;
  Qor::Ptr<SchanAccel::CmdRingConfig> cmdRingConfig_;
  std::unique_ptr<QorCmdRingStatus> cmdRingStatus_;
  Qor::Ptr<const MacAging> macAging_;
  std::unique_ptr<QorMacAging> qorMacAging_;
  std::unique_ptr<QorMacAgingRequest> macAgingRequest_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<MactPollerStatus> pollerStatus_;
  bool initialized_ = false;
};

}  // namespace Hardware::VornMact
