// The MAC table agent as the agent framework loads it. doInit opens the RingLog trace and
// mounts the agent's state in one group; doMountsComplete checks the outcome, hands it to the
// LAG mounter, looks the mounted entities up and creates the agent state machine, which runs
// the agent from then on.
#pragma once

#include <string>
#include <string_view>

#include "agent/AgentSm.h"
#include "agent/AgentSmInputs.h"
#include "platform/agent/CAgent.h"
#include "platform/ixo/LagMounter.h"
#include "platform/state/Bfd.h"
#include "platform/vorn/AgentInterruptData.h"

namespace Hardware::VornMact {

class VornMactAgent : public AgentBase::CAgent {
 public:
  // The five own attributes are empty until doInit and doMountsComplete fill them.
  explicit VornMactAgent(Qor::Name name) : AgentBase::CAgent(std::move(name)) {}
  ~VornMactAgent() override;
  const char* fwkType() const override { return "Hardware::VornMact::VornMactAgent"; }
  std::string attributeString(std::string_view attribute) const override;
  void doMountsComplete(Lodex::MountStatus mountStatus, const Qor::Ptr<Lodex::EntityManager>& em) override;
  void doInit() override;

  const Qor::Ptr<Ixo::LagMounter>& lagMounter() const { return lagMounter_; }
  Qor::Ptr<Ixo::LagMounter> newLagMounter(const Qor::Name& name) const;
  const Qor::Ptr<Ixo::LagMounter>& lagMounterIs(const Qor::Name& name);
  void lagMounterDel() { lagMounter_ = nullptr; }

  const Qor::Ptr<AgentSm>& agentSm() const { return agentSm_; }
  // Keeps the existing machine when each input is the same entity it holds, else makes a new
  // one; either way switches its notification on.
  const Qor::Ptr<AgentSm>& agentSmIs(const AgentSmInputs& inputs);
  Qor::Ptr<AgentSm> newAgentSm(const AgentSmInputs& inputs);
  void agentSmDel();

  const Qor::Ptr<::Vorn::Interrupts::AgentInterruptData>& interruptData() const { return interruptData_; }
  Qor::Ptr<::Vorn::Interrupts::AgentInterruptData> newInterruptData(const Qor::Name& name) const;
  const Qor::Ptr<::Vorn::Interrupts::AgentInterruptData>& interruptDataIs(const Qor::Name& name);
  void interruptDataDel() { interruptData_ = nullptr; }

  const Qor::Ptr<const Bfd::StatusPeer>& bfdAllPeerStatusDir() const { return bfdAllPeerStatusDir_; }
  void bfdAllPeerStatusDirIs(const Qor::Ptr<const Bfd::StatusPeer>& dir) { bfdAllPeerStatusDir_ = dir; }

  const Qor::Ptr<Bfd::AppStatus>& bfdAllPeerStatus() const { return bfdAllPeerStatus_; }
  Qor::Ptr<Bfd::AppStatus> newBfdAllPeerStatus(const Qor::Name& name) const;
  const Qor::Ptr<Bfd::AppStatus>& bfdAllPeerStatusIs(const Qor::Name& name);
  void bfdAllPeerStatusDel() { bfdAllPeerStatus_ = nullptr; }

  // The path of a mount-plan row (counted from 1) for this agent's cell.
  std::string mountPathOfRow(std::size_t row) const;

 private:
  void initRingLog() const;
  // The inputs of the agent state machine, looked up through em.
  AgentSmInputs lookUpInputs(const Lodex::EntityManager& em) const;

  Qor::Ptr<Ixo::LagMounter> lagMounter_;
  Qor::Ptr<AgentSm> agentSm_;
  Qor::Ptr<::Vorn::Interrupts::AgentInterruptData> interruptData_;
  Qor::Ptr<const Bfd::StatusPeer> bfdAllPeerStatusDir_;
  Qor::Ptr<Bfd::AppStatus> bfdAllPeerStatus_;
};

// The library's entry: a new agent of that name with its own attributes empty. The framework
// reaches it through the type name "Hardware::VornMact::VornMactAgent".
Qor::Ptr<VornMactAgent> vornMactAgentFactory(Qor::Name name);

}  // namespace Hardware::VornMact
