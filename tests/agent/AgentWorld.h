// The world an agent test runs in: its own DMA memory, a state database holding a chip status,
// a redundancy status and the fast-reboot status, and the agent made by its factory. The
// mounts make every other entity from its type name. RingLog is off unless a test turns it on.
#pragma once

#include <string>
#include <vector>

#include "agent/VornMactAgent.h"
#include "platform/agent/AgentHost.h"
#include "platform/dmamem/DmaAllocator.h"
#include "platform/qor/ActivityManager.h"
#include "platform/state/Zup.h"
#include "platform/vorn/Status.h"
#include "tests/support/EnvGuard.h"

namespace AgentTest {

// Every variable the agent's start-up reads, unset for the test unless it sets one.
inline const char* const kAgentEnvVars[] = {
    "RINGLOG_DISABLE",        "RINGLOGDIR",         "VORNMACT_CMDRING_NAME", "VORNMACT_CMDRING_SIZE",
    "VORNMACT_HW_CHUNKS",     "VORNMACT_HW_CHUNK_SIZE", "VORNMACT_MACTABLE_NAME", "AGENT_PROCESS_NAME",
    "SIMULATION_VMID",
};

struct WorldConfig {
  // Revision majors of the chips (ids 1, 2, ...); major 1 is chip type 3 (128 chunks), major
  // 3 is chip type 5 (384 chunks).
  std::vector<Hardware::Vorn::FapRevMajor> chipMajors{1, 1};
  U32 maxMacTableSize = 1024;
  bool portMapValid = true;
  Redundancy::RedundancyProtocol protocol = Redundancy::RedundancyProtocol::simplex;
  Redundancy::RedundancyMode mode = Redundancy::RedundancyMode::active;
  std::string cellPath = "cell/1";
  U16 cellId = 1;
};

class AgentWorld {
 public:
  explicit AgentWorld(const WorldConfig& config = {}) : dmaScope_(dma) {
    for (const char* v : kAgentEnvVars) env.unset(v);
    env.set("RINGLOG_DISABLE", "1");
    AgentBase::stateTypesRegister();
    chipStatus = Qor::makePtr<Hardware::Vorn::Status>("vorn");
    U16 id = 1;
    for (Hardware::Vorn::FapRevMajor major : config.chipMajors) {
      const std::string name = "Fap" + std::to_string(id);
      chipStatus->fapIdIs(name, id);
      chipStatus->fapRevMajorIs(name, major);
      ++id;
    }
    chipStatus->maxMacTableSizeIs(config.maxMacTableSize);
    chipStatus->portMapValidIs(config.portMapValid);
    em->entityIs("hardware/vorn/system/status/vorn", chipStatus);
    em->entityIs("zup/hardware/status", zupStatus);
    redundancy->protocolIs(config.protocol);
    redundancy->modeIs(config.mode);
    cellPath = config.cellPath;
    cellId = config.cellId;
  }

  // Makes the agent by its factory with the base attributes the framework sets.
  const Qor::Ptr<Hardware::VornMact::VornMactAgent>& makeAgent() {
    agent = Hardware::VornMact::vornMactAgentFactory("VornMactAgent");
    agent->agentLodexNameIs("VornMactAgent");
    agent->entityManagerIs(em);
    agent->cellIdIs(cellId);
    agent->cellPathIs(cellPath);
    agent->redundancyStatusIs(redundancy);
    return agent;
  }
  // doInit, then the loop until the mount group has completed.
  const Qor::Ptr<Hardware::VornMact::AgentSm>& startAgent() {
    makeAgent()->doInit();
    Qor::activityManager()->runUntilIdle();
    return agent->agentSm();
  }
  Hardware::VornMact::AgentSm& sm() const { return *agent->agentSm(); }

  TestSupport::EnvGuard env;
  DmaMem::DmaAllocator dma;
  Qor::Ptr<Lodex::EntityManager> em = Qor::makePtr<Lodex::EntityManager>();
  Qor::Ptr<Hardware::Vorn::Status> chipStatus;
  Qor::Ptr<Zup::ZupStatus> zupStatus = Qor::makePtr<Zup::ZupStatus>("status");
  Qor::Ptr<Redundancy::RedundancyStatus> redundancy = Qor::makePtr<Redundancy::RedundancyStatus>();
  std::string cellPath;
  U16 cellId = 1;
  Qor::Ptr<Hardware::VornMact::VornMactAgent> agent;

 private:
  DmaMem::DmaAllocatorScope dmaScope_;
};

}  // namespace AgentTest
