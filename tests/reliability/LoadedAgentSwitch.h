// The wired agent on the simulated switch under load, for the fault-injection and
// back-pressure tests: two chips, polling on, whole-table traversals shrunk to a thirty-second
// of the table (VORNMACT_HW_CHUNKS), and the ring size and backlog limits a test asks for.
// The load is static entries written and removed through the chip helper, hosts the updater
// chip learns from traffic, VLAN flushes, MAC table parity interrupts of either chip and the
// polls of the poll timer; each chip has its own coprocessor. While it runs, the world watches
// every turn of the loop: the inserts and deletes of the MAC writer and of parity recoveries
// and the flush writer's flushes as they are sent and as they complete (their trace lines, key
// by key), the stalls and resumes of both writers, and the most work that waited at once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/socket.h>

#include "cli/AgentCommandSm.h"
#include "platform/agent/AgentCommandRequest.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/Trace.h"
#include "platform/sim/SimLearning.h"
#include "platform/state/HardwareVorn.h"
#include "src-includes/VornMact/VornMactUtils.h"
#include "tests/agent/AgentSwitchWorld.h"

namespace ReliabilityTest {

using Bridging::EntryType;
using Bridging::MacVlanPair;

// Static entries use MACs 00:33:.., hosts the chip learns 00:44:.., so the two never share a key.
inline MacVlanPair staticKey(U32 i) {
  return MacVlanPair{Ovix::EthAddr(0x00, 0x33, 0, 0, static_cast<U8>(i >> 8), static_cast<U8>(i)), 10 + i % 4};
}
inline MacVlanPair learnedKey(U32 i) {
  return MacVlanPair{Ovix::EthAddr(0x00, 0x44, 0, 0, static_cast<U8>(i >> 8), static_cast<U8>(i)), 10 + i % 4};
}
inline std::string keyText(U32 vlan, const std::string& mac) { return std::to_string(vlan) + " " + mac; }
inline std::string keyText(const MacVlanPair& k) {
  std::ostringstream os;
  os << k.mac;
  return keyText(k.vlanId, os.str());
}

// The writers' trace lines of sent and completed commands, kept per key as they are written
// (levels 6 and 7 of "VornMacAddrSm" and level 7 of "VornMactParityHandlerSm" only, for the
// ledger's life). The MAC writer's completion handler runs first on the ring it shares with
// the parity handler, so it reports the recoveries' inserts as they complete too.
class CommandLedger {
 public:
  CommandLedger()
      : facility_(Qor::traceFacility("VornMacAddrSm")),
        parityFacility_(Qor::traceFacility("VornMactParityHandlerSm")),
        levels_(facility_.levels()),
        parityLevels_(parityFacility_.levels()) {
    facility_.levelsIs((1U << 6) | (1U << 7));
    parityFacility_.levelsIs(1U << 7);
    previous_ = Qor::traceSinkIs([this](const Qor::TraceLine& line) { take(line); });
  }
  ~CommandLedger() {
    Qor::traceSinkIs(previous_);
    facility_.levelsIs(levels_);
    parityFacility_.levelsIs(parityLevels_);
  }
  CommandLedger(const CommandLedger&) = delete;
  CommandLedger& operator=(const CommandLedger&) = delete;

  // A flush of every VLAN (vlan 0) takes the place of the flushes still queued.
  void flushRequested(S32 vlan) {
    if (vlan == 0) flushWaits_.clear();
    flushWaits_.insert(vlan);
  }

  // Inserts and deletes sent and not completed, by key; a completion without its command is
  // counted as a duplicate.
  const std::unordered_map<std::string, S64>& macInFlight() const { return macInFlight_; }
  U64 macSent() const { return macSent_; }
  U64 macCompleted() const { return macCompleted_; }
  U64 duplicates() const { return duplicates_; }
  // Inserts of parity recoveries among those sent.
  U64 recoveryInserts() const { return recoveryInserts_; }
  U64 flushesSent() const { return flushesSent_; }
  U64 flushCmdsCompleted() const { return flushCmdsCompleted_; }
  // VLANs whose flush was asked for and has not been sent since.
  const std::set<S32>& flushWaits() const { return flushWaits_; }
  // Whether a command for the key was sent while the ledger watched.
  bool sawKey(const std::string& key) const { return macInFlight_.contains(key); }
  bool macLevel() const {
    return std::all_of(macInFlight_.begin(), macInFlight_.end(), [](const auto& kv) { return kv.second == 0; });
  }

 private:
  // The text after marker up to the next blank (or the end).
  static std::string field(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t from = at + marker.size();
    return text.substr(from, text.find(' ', from) - from);
  }
  void take(const Qor::TraceLine& line) {
    const std::string& t = line.text;
    if (line.facility == "VornMactParityHandlerSm") {
      if (t.find(" Enqueue MAC add for mac:") != std::string::npos) {
        sent(keyText(std::stoul(field(t, " vlan:")), field(t, " mac:")));
        ++recoveryInserts_;
      }
      return;
    }
    if (line.facility != "VornMacAddrSm") return;
    static const std::string kAdding = " Adding mac entry vlan ", kRemove = " Remove mac entry vlan ";
    if (t.starts_with(kAdding)) {
      const std::string rest = t.substr(kAdding.size());  // "<vlan> mac <mac> dest ..."
      sent(keyText(std::stoul(rest), field(rest, " mac ")));
    } else if (t.starts_with(kRemove)) {
      const std::string rest = t.substr(kRemove.size());  // "<vlan> <mac>"
      sent(keyText(std::stoul(rest), rest.substr(rest.find(' ') + 1)));
    } else if (t.starts_with("MAC add completed: ") || t.starts_with("MAC del completed: ")) {
      completed(keyText(std::stoul(field(t, "vlan:")), field(t, "mac:")));
    } else if (t.starts_with("VornMacFlushSm::enqueueCmds Flushing MAC table, vlanId: ")) {
      ++flushesSent_;
      flushWaits_.erase(static_cast<S32>(std::stol(field(t, "vlanId: "))));
    } else if (t.starts_with("Flush cmd completed: ")) {
      ++flushCmdsCompleted_;
    }
  }
  void sent(const std::string& key) {
    ++macSent_;
    ++macInFlight_[key];
  }
  void completed(const std::string& key) {
    ++macCompleted_;
    S64& n = macInFlight_[key];
    if (n == 0) {
      ++duplicates_;
      return;
    }
    --n;
  }

  Qor::TraceFacility& facility_;
  Qor::TraceFacility& parityFacility_;
  U32 levels_, parityLevels_;
  Qor::TraceSink previous_;
  std::unordered_map<std::string, S64> macInFlight_;
  U64 macSent_ = 0, macCompleted_ = 0, duplicates_ = 0, recoveryInserts_ = 0, flushesSent_ = 0, flushCmdsCompleted_ = 0;
  std::set<S32> flushWaits_;
};

// Stalls and resumes of one writer, as seen at the end of each turn.
struct StallWatch {
  void seen(bool stalled) {
    if (stalled && !was) ++stalls;
    if (!stalled && was) ++resumes;
    was = stalled;
  }
  bool was = false;
  U64 stalls = 0, resumes = 0;
};

struct LoadConfig {
  const char* ringSlots = nullptr;     // VORNMACT_CMDRING_SIZE; null: the default
  const char* macBacklog = nullptr;    // VORNMACT_MACADDR_BACKLOG_SIZE; null: the default
  const char* flushBacklog = nullptr;  // VORNMACT_MACFLUSH_BACKLOG_SIZE; null: the default
  Qor::Seconds pollInterval = 0.25;
};

class LoadedAgentSwitch : public AgentTest::AgentSwitchWorld {
 public:
  static constexpr U8 kUpdater = 1;
  // Static entry i goes to kStaticIntfs[i % 3]: two ports and a LAG.
  static constexpr const char* kStaticIntfs[] = {"Ethernet2", "Ethernet3", "Port-Channel1"};
  static constexpr U32 kLagId = 5;

  explicit LoadedAgentSwitch(const LoadConfig& c) : AgentTest::AgentSwitchWorld(true), config_(c) {
    // Room in the shadow for every static entry the tests write (twice the table size).
    chipStatus->maxMacTableSizeIs(8192);
    chipStatus->lagStatusIs("Port-Channel1",
                            Hardware::Vorn::LagDestinationId{true, true, kLagId, Hardware::Vorn::kNoSystemPhyPortId});
    chipStatus->lagMemberIdIs("Port-Channel1", "Ethernet1", 0);
    env.set("VORNMACT_HW_CHUNKS", "12");
    setOrUnset("VORNMACT_CMDRING_SIZE", c.ringSlots);
    setOrUnset("VORNMACT_MACADDR_BACKLOG_SIZE", c.macBacklog);
    setOrUnset("VORNMACT_MACFLUSH_BACKLOG_SIZE", c.flushBacklog);
    sm_ = &start();
    advance(2.0);  // the first download's rewrite is done
    em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")->hwMacTablePollingIntervalIs(
        c.pollInterval);
    advance(2 * c.pollInterval);
    const auto& s = *sm_;
    rings_ = {{"cmdRing", s.cmdRingConfig(), s.cmdRingStatus()},
              {"eventFifo", s.eventFifoCmdRingConfig(), s.eventFifoCmdRingStatus()},
              {"flush", s.flushCmdRingConfig(), s.flushCmdRingStatus()},
              {"poller", s.pollerCmdRingConfig(), s.pollerCmdRingStatus()},
              {"cli", s.cliCmdRingConfig(), s.cliCmdRingStatus()},
              {"aging", s.macAgingCmdRingConfig(), s.macAgingCmdRingStatus()},
              {"mmuFluDb", s.mmuFluDbCmdRingConfig(), s.mmuFluDbCmdRingStatus()}};
    ledger_ = std::make_unique<CommandLedger>();
  }
  ~LoadedAgentSwitch() {
    ledger_.reset();
    sim.holdCompletionsIs(false);
  }

  Hardware::VornMact::AgentSm& sm() const { return *sm_; }
  const CommandLedger& ledger() const { return *ledger_; }

  // The load.
  void staticIs(U32 i, bool present) {
    const MacVlanPair k = staticKey(i);
    if (present) {
      ASSERT_EQ(sm_->macAddrSmHelper()->addHost(k, Ovix::IntfId(kStaticIntfs[i % 3]), 0, false,
                                                EntryType::configuredStatic),
                IxoTypes::TableAddStatus::added);
    } else {
      sm_->macAddrSmHelper()->removeHost(k, EntryType::configuredStatic);
    }
    statics_[i] = present;
  }
  // A host the updater chip learns on Ethernet<port>, port 4 to 8.
  void learn(U32 i, U16 port) {
    const MacVlanPair k = learnedKey(i);
    const Ovix::IntfId intf("Ethernet" + std::to_string(port));
    if (Sim::dataPlaneLearn(sim.chip(kUpdater), k.mac, static_cast<U16>(k.vlanId), chipStatus->systemPhyPortId(intf))) {
      learnedAt_[keyText(k)] = ++learns_;
      learnedOn_[keyText(k)] = intf;
    }
  }
  // A diagnostic request, as a client writes it.
  Qor::Ptr<Agent::AgentCommandRequest> diagnosticRequest(const std::string& text) {
    const std::string name = "req" + std::to_string(++requests_);
    auto r = Qor::makePtr<Agent::AgentCommandRequest>(name, Hardware::VornMact::AgentCommandSm::kCommandType, text);
    sm_->inputs().cliRequestDir->entityIs(name, r);
    return r;
  }
  struct Answer {
    std::string text;
    bool closed = false;  // the agent has closed its end
  };
  // What the agent has written to the request's client so far, without waiting.
  static Answer answer(const Qor::Ptr<Agent::AgentCommandRequest>& r) {
    Answer a;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::recv(r->clientSocket(), buf, sizeof buf, MSG_DONTWAIT);
      if (n <= 0) {
        a.closed = n == 0;
        return a;
      }
      a.text.append(buf, static_cast<std::size_t>(n));
    }
  }
  // A MAC table parity interrupt of the chip.
  void parity(U8 fap) {
    sm_->mactInterruptData()->interruptLastReportedTimeIs({"Fap" + std::to_string(fap), 10468}, ++parities_);
  }
  U64 parities() const { return parities_; }
  // vlan 0 flushes every VLAN.
  void flush(U16 vlan) {
    ledger_->flushRequested(vlan);
    if (vlan == 0) {
      sm_->macAddrSmHelper()->flushAll();
    } else {
      sm_->macAddrSmHelper()->flushVlan(vlan);
    }
    flushedAt_[vlan] = learns_;
    ++flushes_;
  }

  // Moves the manual clock forward by dt, stopping at every timer due on the way, one turn of
  // the loop at a time, and watches the world after each turn.
  void step(Qor::Seconds dt) {
    Qor::ActivityManager& loop = *Qor::activityManager();
    const Qor::Seconds target = loop.now() + dt;
    turns();
    while (loop.clock()->nextTimerTime() <= target) {
      loop.clock()->nowIs(loop.clock()->nextTimerTime());
      turns();
    }
    loop.clock()->nowIs(target);
    turns();
  }
  void turns() {
    while (Qor::activityManager()->runTurn()) watch();
    watch();
  }

  // What was watched.
  StallWatch macWriter, flushWriter;
  U64 maxPendingWrites = 0, maxMacOutstanding = 0, maxFlushOutstanding = 0, maxPollOutstanding = 0;
  U64 maxFlushesWaiting = 0, maxCompletionsUndrained = 0;

  struct Ring {
    const char* name;
    Qor::Ptr<SchanAccel::CmdRingConfig> config;
    Qor::Ptr<SchanAccel::CmdRingStatus> status;
  };
  // Every ring the agent made.
  const std::vector<Ring>& rings() const { return rings_; }
  // Commands of one whole-table traversal (a poll, a mark, a sweep, or one flush request on one
  // chip group).
  static U32 traversalChunks() { return Hardware::VornMact::lemTraversalChunks(kChipType, true); }
  // The most the main ring may hold: the MAC writer sends while fewer than its backlog are
  // outstanding, at most every key at once; parity recoveries enqueue without a limit, each
  // its inserts and a mark and a sweep.
  U64 macOutstandingBound(U32 keys) const {
    return sm_->macAddrSchanSm()->backlogSize() - 1 + U64{keys} + ledger_->recoveryInserts() +
           2 * parities_ * traversalChunks();
  }

  // After the load: completions flow, everything settles, and two polls run over the settled
  // chips. Then the chips, the shadow and macTableIn must agree with what was written, learned
  // and flushed, and every command sent must have completed exactly once.
  void expectSettledAndAgreeing() {
    sim.holdCompletionsIs(false);
    step(1.0);
    step(3 * config_.pollInterval);
    const auto& s = *sm_;
    EXPECT_TRUE(s.macHostTable()->hostEntry().empty()) << "a write left behind";
    EXPECT_TRUE(s.macFlushTable()->flushEntry().empty());
    EXPECT_TRUE(s.macFlushSm()->flushTableOut()->flushEntry().empty());
    for (const Ring& ring : rings_) {
      SCOPED_TRACE(ring.name);
      EXPECT_EQ(ring.config->outstandingCmds(), 0U);
      EXPECT_EQ(ring.status->completedVersion(), ring.config->enqueueVersion());
      EXPECT_EQ(ring.config->completedVersionAck(), ring.config->enqueueVersion());
      EXPECT_TRUE(ring.status->cmdsCompleted().empty());
    }
    EXPECT_FALSE(s.macAddrSchanSm()->stalled());
    EXPECT_FALSE(s.macFlushSm()->stalled());
    EXPECT_EQ(maxCompletionsUndrained, 0U) << "completions left in a ring status after a turn";
    EXPECT_EQ(macWriter.stalls, macWriter.resumes);
    EXPECT_EQ(flushWriter.stalls, flushWriter.resumes);

    const CommandLedger& l = *ledger_;
    EXPECT_EQ(l.duplicates(), 0U) << "a command completed more often than it was sent";
    EXPECT_TRUE(l.macLevel()) << "a command sent never completed";
    EXPECT_EQ(l.macSent(), l.macCompleted());
    EXPECT_TRUE(l.flushWaits().empty()) << "a flush asked for was never sent";
    EXPECT_EQ(l.flushCmdsCompleted(), l.flushesSent() * traversalChunks());
    // The ledger saw the work driven: a command for every static entry left present, a flush
    // when flushes were asked for, recovery inserts when a chip with entries had a parity error.
    if (flushes_ > 0) {
      EXPECT_GT(l.flushesSent(), 0U);
    }
    if (parities_ > 0 && !statics_.empty()) {
      EXPECT_GT(l.recoveryInserts(), 0U);
    }

    // Static entries: on both chips, in the shadow and in macTableIn exactly as last written.
    U32 present = 0;
    for (const auto& [i, isPresent] : statics_) {
      const MacVlanPair k = staticKey(i);
      present += isPresent ? 1 : 0;
      const Ovix::IntfId intf(kStaticIntfs[i % 3]);
      if (isPresent) {
        EXPECT_TRUE(l.sawKey(keyText(k))) << "the ledger saw no command for " << k;
      }
      for (U8 fap : {1, 2}) {
        const std::optional<Sim::SimMacEntry> e = sim.chip(fap).entry(k.mac, static_cast<U16>(k.vlanId));
        EXPECT_EQ(e.has_value(), isPresent) << "chip " << unsigned{fap} << " " << k;
        if (e) {
          EXPECT_TRUE(e->swProgrammed()) << k;
          EXPECT_FALSE(e->dynamic()) << k;
          expectDestination(*e, intf);
        }
      }
      EXPECT_EQ(s.macShadowTable()->hasEntry(Bridging::HostKey{static_cast<Bridging::Fid>(k.vlanId), k.mac}) != 0,
                isPresent)
          << k;
      const IxoTypes::MacAddressTableEntry* in = s.macTableIn()->macEntry(k);
      EXPECT_EQ(in != nullptr, isPresent) << k;
      if (in) {
        EXPECT_EQ(in->entryType(), EntryType::configuredStatic) << k;
        EXPECT_EQ(in->intf(), intf) << k;
      }
    }
    // Learned hosts: macTableIn holds exactly those the updater chip holds; none of those
    // learned before the last flush of their VLAN (or of every VLAN) is left; the other chip
    // learned nothing.
    std::set<std::string> chipLearned, tableLearned;
    for (const Sim::SimMacEntry& e : sim.chip(kUpdater).entries()) {
      if (e.swProgrammed()) continue;
      const MacVlanPair k{e.mac(), e.vsi()};
      chipLearned.insert(keyText(k));
      const auto at = learnedAt_.find(keyText(k));
      ASSERT_NE(at, learnedAt_.end()) << "a host nobody learned " << k;
      EXPECT_GT(at->second, std::max(flushedAt(0), flushedAt(static_cast<S32>(k.vlanId)))) << "survived its flush " << k;
    }
    for (const auto& [k, e] : s.macTableIn()->macEntry()) {
      if (e.entryType() == EntryType::configuredStatic) continue;
      tableLearned.insert(keyText(k));
      EXPECT_EQ(e.entryType(), EntryType::learnedDynamic) << k;
      const auto on = learnedOn_.find(keyText(k));
      if (on != learnedOn_.end()) {
        EXPECT_EQ(e.intf(), on->second) << k;
      }
    }
    EXPECT_TRUE(chipLearned == tableLearned) << chipLearned.size() << " learned on the chip, " << tableLearned.size()
                                             << " in macTableIn";
    for (const Sim::SimMacEntry& e : sim.chip(2).entries()) EXPECT_TRUE(e.swProgrammed()) << e;
    EXPECT_EQ(sim.chip(2).entries().size(), present);
    for (U8 fap : {1, 2}) EXPECT_EQ(sim.chip(fap).rejectedMessages(), 0U);
  }

 private:
  void setOrUnset(const char* var, const char* value) {
    if (value) {
      env.set(var, value);
    } else {
      env.unset(var);
    }
  }
  // A port entry holds the port's system port id; a LAG entry the LAG's hardware bits and id.
  void expectDestination(const Sim::SimMacEntry& e, const Ovix::IntfId& intf) const {
    const bool isLag = intf.name().starts_with("Port-Channel");
    EXPECT_TRUE(e.sysport()) << e;
    EXPECT_EQ(e.hwLagBits(), isLag ? 3U : 0U) << e;
    EXPECT_EQ(e.payload() & 0xFFF, isLag ? kLagId : chipStatus->systemPhyPortId(intf)) << e << " on " << intf.name();
  }
  U64 flushedAt(S32 vlan) const {
    const auto it = flushedAt_.find(vlan);
    return it == flushedAt_.end() ? 0 : it->second;
  }
  void watch() {
    const auto& s = *sm_;
    macWriter.seen(s.macAddrSchanSm()->stalled());
    flushWriter.seen(s.macFlushSm()->stalled());
    maxPendingWrites = std::max<U64>(maxPendingWrites, s.macHostTable()->hostEntry().size());
    maxMacOutstanding = std::max<U64>(maxMacOutstanding, s.cmdRingConfig()->outstandingCmds());
    maxFlushOutstanding = std::max<U64>(maxFlushOutstanding, s.flushCmdRingConfig()->outstandingCmds());
    maxPollOutstanding = std::max<U64>(maxPollOutstanding, s.pollerCmdRingConfig()->outstandingCmds());
    maxFlushesWaiting = std::max<U64>(
        maxFlushesWaiting, s.macFlushTable()->flushEntry().size() + s.macFlushSm()->flushTableOut()->flushEntry().size());
    U64 undrained = 0;
    for (const Ring& ring : rings_) undrained += ring.status->cmdsCompleted().size();
    maxCompletionsUndrained = std::max(maxCompletionsUndrained, undrained);
  }

  LoadConfig config_;
  Hardware::VornMact::AgentSm* sm_ = nullptr;  // not owned
  std::vector<Ring> rings_;
  std::unique_ptr<CommandLedger> ledger_;
  std::map<U32, bool> statics_;
  // When each host was last learned and when each VLAN was last flushed, in learns so far.
  U64 learns_ = 0;
  U64 parities_ = 0;
  U64 flushes_ = 0;
  U32 requests_ = 0;
  std::map<std::string, U64> learnedAt_;
  std::map<std::string, Ovix::IntfId> learnedOn_;
  std::map<S32, U64> flushedAt_;
};

}  // namespace ReliabilityTest
