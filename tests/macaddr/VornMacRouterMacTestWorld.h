// The inputs of the router MAC state machines for tests: the bridging configuration, the
// union, the routing flags, the attached coprocessors, the router MAC table and a programming
// machine over a chip helper that records its addMac and removeMac calls.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "macaddr/VornMacAddrSmHelperBase.h"
#include "macaddr/VornMacRouterMacProgrammingSm.h"
#include "macaddr/VornMacRouterMacSm.h"

namespace RouterMacTest {

inline Ovix::EthAddr mac(U8 last) { return Ovix::EthAddr(0, 0x1c, 0x73, 0, 0, last); }

// Records the two operations the programming machine calls, in order.
class RecordingHelper : public Hardware::VornMact::VornMacAddrSmHelperBase {
 public:
  RecordingHelper() : VornMacAddrSmHelperBase("recordingHelper", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) {}
  void addMac(const Ovix::EthAddr& macaddr, U32 vlanId, const Hardware::Vorn::DestinationId& destId,
              Bridging::EntryType entryType) override {
    calls.push_back("addMac " + macaddr.text() + "@" + std::to_string(vlanId) + " " + std::to_string(destId.value()) +
                    "/" + std::to_string(destId.idType()) + " type " + std::to_string(Bridging::entryTypeValue(entryType)));
  }
  void removeMac(const Ovix::EthAddr& macaddr, U32 vlanId, Bridging::EntryType entryType) override {
    calls.push_back("removeMac " + macaddr.text() + "@" + std::to_string(vlanId) + " type " +
                    std::to_string(Bridging::entryTypeValue(entryType)));
  }
  std::vector<std::string> calls;
};

struct World {
  World() {
    vornStatus->oldestFapInSystemIs(3);  // receive FEC index 28668
  }

  // Makes the programming machine and then the router MAC state machine, as the agent does.
  void start() {
    programming = Hardware::VornMact::vornMacRouterMacProgrammingSmFactory(table, helper.get(), vornStatus);
    sm = Hardware::VornMact::vornMacRouterMacSmFactory(attached, config, urmd, table, programming.get(), routing,
                                                        routing6);
  }
  // Configures the VLAN (when it is not) with "Ethernet1" and, when cpu, "Cpu" as members.
  void vlanIs(U16 vlan, bool cpu) {
    auto c = config->vlanConfigIs(Bridging::VlanId(vlan));
    c->intfIs("Ethernet1");
    if (cpu) c->intfIs("Cpu");
  }
  Qor::Ptr<Bridging::VlanConfig> vlan(U16 vlan) const { return config->vlanConfig(Bridging::VlanId(vlan)); }

  // The table as "mac@vlan intf", sorted; every entry must be of entry type 4.
  std::vector<std::string> tableText() const {
    std::vector<std::string> out;
    for (const auto& [key, entry] : table->macEntry()) {
      EXPECT_EQ(entry.entryType(), Bridging::EntryType::configuredStatic) << entry;
      EXPECT_EQ(entry.key(), key);
      out.push_back(key.mac.text() + "@" + std::to_string(key.vlanId) + " " + entry.intf().name());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  Qor::Ptr<SchanAccel::CoprocessorStatus> attached = Qor::makePtr<SchanAccel::CoprocessorStatus>("attached");
  Qor::Ptr<Bridging::Config> config = Qor::makePtr<Bridging::Config>();
  Qor::Ptr<Hardware::Vorn::RouterMacDir> urmd = Qor::makePtr<Hardware::Vorn::RouterMacDir>("urmd");
  Qor::Ptr<IxoTypes::MacTable> table = Qor::makePtr<IxoTypes::MacTable>("routerMacTable");
  Qor::Ptr<Routing::RoutingInfo> routing = Qor::makePtr<Routing::RoutingInfo>("routingInfo");
  Qor::Ptr<Routing6::RoutingInfo> routing6 = Qor::makePtr<Routing6::RoutingInfo>("routing6Info");
  Qor::Ptr<Hardware::Vorn::Status> vornStatus = Qor::makePtr<Hardware::Vorn::Status>();
  Qor::Ptr<RecordingHelper> helper = Qor::makePtr<RecordingHelper>();
  Qor::Ptr<Hardware::VornMact::VornMacRouterMacProgrammingSm> programming;
  Qor::Ptr<Hardware::VornMact::VornMacRouterMacSm> sm;
};

// "mac@vlan intf" of a table line.
inline std::string line(U8 last, U16 vlan, const char* intf) {
  return mac(last).text() + "@" + std::to_string(vlan) + " " + intf;
}

}  // namespace RouterMacTest
