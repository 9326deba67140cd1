/*
 * Drives an agent host with a small agent that logs the callbacks it receives. The host creates
 * the agent from a registered type name, gives it the entity manager, redundancy status and cell
 * values, and runs its two init steps before returning. The agent's mounts complete only later,
 * when the activity manager runs, so the test checks the log before and after that point. The
 * remaining tests cover type names that yield no agent and a library that cannot be loaded.
 */
#include <gtest/gtest.h>

#include "platform/agent/AgentHost.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/TypeRegistry.h"

namespace {

// An agent that mounts one path and records the framework's calls.
class ProbeAgent : public AgentBase::CAgent {
 public:
  explicit ProbeAgent(Qor::Name name) : AgentBase::CAgent(std::move(name)) {}
  void doPreInit() override { calls.push_back("doPreInit"); }
  void doInit() override {
    // Logging these values here shows that the host sets them before it calls doInit.
    calls.push_back("doInit " + agentLodexName() + " " + std::to_string(cellId()) + " " + cellPath());
    auto group = entityManager()->getMountGroup(Qor::Ptr<Lodex::Mounter>(this));
    group->doMount(Lodex::Mount("hardware/vorn/system/status/vorn", "Hardware::Vorn::Status", "r"));
    // Completion is not reported from inside this call: after agentIs returns, the log still holds
    // just the two init entries.
    group->doClose(false, "", 0.0);
  }
  void doMountsComplete(Lodex::MountStatus status, const Qor::Ptr<Lodex::EntityManager>& em) override {
    // Both the status and the entity at the mounted path are needed, so a success report without
    // the entity is logged as a failure.
    calls.push_back(status == Lodex::mountSuccess_ && em->getEntity("hardware/vorn/system/status/vorn")
                        ? "doMountsComplete success"
                        : "doMountsComplete failure");
  }
  std::vector<std::string> calls;
};

// Registered during static initialization, so the name is known before a test asks the host for
// it.
const Qor::TypeRegistration kProbeAgent{"AgentHostTest::ProbeAgent",
                                        [](const Qor::Name& n) -> Qor::Ptr<Qor::PtrInterface> {
                                          return Qor::makePtr<ProbeAgent>(n);
                                        }};

TEST(AgentHost, MakesTheAgentByTypeNameAndDrivesItThroughInitAndMountCompletion) {
  auto em = Qor::makePtr<Lodex::EntityManager>();
  auto redundancy = Qor::makePtr<Redundancy::RedundancyStatus>();
  AgentBase::AgentHost host(em, redundancy, 4, "cell/4");
  auto agent = Qor::ptrCast<ProbeAgent>(host.agentIs("AgentHostTest::ProbeAgent", "probe", "ProbeLodex"));
  ASSERT_TRUE(agent);
  EXPECT_EQ(agent->name(), "probe");
  EXPECT_EQ(agent->entityManager(), em);
  EXPECT_EQ(agent->redundancyStatus(), redundancy);
  EXPECT_EQ(agent->calls, (std::vector<std::string>{"doPreInit", "doInit ProbeLodex 4 cell/4"}));
  Qor::activityManager()->runUntilIdle();
  EXPECT_EQ(agent->calls.back(), "doMountsComplete success");
  EXPECT_EQ(host.agents().size(), 1u);
}

TEST(AgentHost, AnUnknownOrNonAgentTypeMakesNoAgent) {
  AgentBase::AgentHost host(Qor::makePtr<Lodex::EntityManager>(), Qor::makePtr<Redundancy::RedundancyStatus>(), 1, "");
  EXPECT_FALSE(host.agentIs("AgentHostTest::NoSuchAgent", "a", "a"));
  EXPECT_FALSE(host.agentIs("Qor::Dir", "a", "a"));
  EXPECT_TRUE(host.agents().empty());
}

TEST(AgentHost, LoadingAMissingLibraryReportsWhy) {
  const std::string err = AgentBase::AgentHost::loadLibrary("/nonexistent/libNoSuchAgent.so");
  EXPECT_NE(err.find("libNoSuchAgent.so"), std::string::npos) << err;
}

}  // namespace
