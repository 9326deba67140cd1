// The consistency audit of the chip helpers: which keys each side records, the system-log
// messages with their order and rate limit, and fresh result sets on every run.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/SysLog.h"
#include "platform/qor/Trace.h"
#include "tests/macaddr/MacAddrTestWorld.h"

namespace {

using namespace MacAddrTest;
using Hardware::VornMact::HostKeyTable;
using Hardware::VornMact::MacShadowEntry;

// The message names the table that holds the unmatched entry, not the one that lacks it. A key
// recorded in missingInShadowTable therefore raises the FDB status message, and one in
// missingInFdbStatus the shadow message.
constexpr const char* kFdbStatusMessage = "VORNMACT_VERIFY_FAIL_FDBSTATUS";
constexpr const char* kShadowMessage = "VORNMACT_VERIFY_FAIL_SHADOW";

struct Learned {
  U8 last;
  U16 fid;
  const char* intf;
  EntryType entryType;
};
struct Shadowed {
  U8 last;
  U16 fid;
  DestinationId destination;
  EntryType entryType;
};

// Puts one host on the FDB status side. Two calls with the same FID must leave both hosts in
// place, since the rate limit test learns hosts 1 and 2 in FID 10 and expects two findings.
void learn(Tables& t, const Learned& l) {
  Bridging::LearnedHost host;
  host.address = mac(l.last);
  host.intf = l.intf;
  host.entryType = l.entryType;
  t.bridgingStatus->fdbStatusIs(l.fid)->learnedHostIs(host);
}
void shadow(Tables& t, const Shadowed& s) {
  t.shadow->addEntry(MacShadowEntry{hostKey(s.last, s.fid), s.destination, s.entryType});
}
// The shadow as the agent finds it after a restart: taken over from the image in the region,
// which keeps 16 bits of each destination.
void takeOverImage(Tables& t) {
  // The new table is built over the same region before the assignment releases the old one, so it
  // sees what shadow() stored there. Call this after the last shadow() and before making the
  // helper, as the pointer in the tables is replaced.
  t.shadow = Qor::makePtr<Hardware::VornMact::MacShadowTable>("mactShadow", t.shadowRegion.data(),
                                                              Tables::kShadowEntries, t.vornStatus, nullptr,
                                                              Hardware::VornMact::VornMactInfo{});
}
// Collects the recorded keys as a set, so comparisons don't depend on the table's iteration order.
// A key stored with a false value fails the test but is still returned.
std::set<Bridging::HostKey> keys(const HostKeyTable& table) {
  std::set<Bridging::HostKey> out;
  for (const auto& [k, v] : table.hostKey()) {
    EXPECT_TRUE(v);
    out.insert(k);
  }
  return out;
}
// Builds the exact text expected for a key, including the trailing space. The name is compared by
// content, and any name other than the FDB status one yields the shadow wording: key (2, 30) with
// kShadowMessage ends in "in Vlan 30 ".
std::string messageText(const char* name, const Bridging::HostKey& k) {
  const std::string table = name == std::string(kFdbStatusMessage) ? "FdbStatus" : "VornMact-Shadow";
  return "VornMact Verify failed: Inconsistent " + table + " table entry: mac address " + Qor::toText(k.address) +
         " in Vlan " + std::to_string(k.fid) + " ";
}
std::vector<std::string> recordNames() {
  std::vector<std::string> out;
  for (const auto& r : Qor::sysLogRecords()) out.push_back(r.name);
  return out;
}

// These have to match what the chip helper resolves for the interfaces in the cases: kPort17 for
// Ethernet1, kLag5Dest for Port-Channel1, kReceive for Cpu and Router, kDrop for the empty
// interface.
constexpr DestinationId kPort17(17, 2);
constexpr DestinationId kLag5Dest(0xC005, 3);
constexpr DestinationId kReceive(kReceiveFec, 5);
constexpr DestinationId kDrop(0, 0);

}  // namespace

TEST(VornMacAddrSmHelperVerify, RecordsEachKeyFoundOnOneSideOnlyAndRaisesItsMessage) {
  struct Case {
    const char* name;
    std::vector<Learned> learned;
    std::vector<Shadowed> shadowed;
    bool takeOver;
    std::vector<Bridging::HostKey> missingInShadowTable;
    std::vector<Bridging::HostKey> missingInFdbStatus;
  };
  const Case cases[] = {
      {"agree on a port", {{1, 10, "Ethernet1", EntryType::learnedDynamic}}, {{1, 10, kPort17, EntryType::learnedDynamic}},
       false, {}, {}},
      {"agree on a LAG", {{1, 10, "Port-Channel1", EntryType::configuredStatic}},
       {{1, 10, kLag5Dest, EntryType::configuredStatic}}, false, {}, {}},
      {"learned host without shadow entry", {{1, 10, "Ethernet1", EntryType::learnedDynamic}}, {}, false,
       {hostKey(1)}, {}},
      {"shadow entry without learned host", {}, {{1, 10, kPort17, EntryType::configuredStatic}}, false, {},
       {hostKey(1)}},
      {"shadow entry of a FID without FDB status", {{1, 10, "Ethernet1", EntryType::learnedDynamic}},
       {{1, 10, kPort17, EntryType::learnedDynamic}, {2, 30, kPort17, EntryType::learnedDynamic}}, false, {},
       {hostKey(2, 30)}},
      {"different destination", {{1, 10, "Ethernet2", EntryType::learnedDynamic}},
       {{1, 10, kPort17, EntryType::learnedDynamic}}, false, {hostKey(1)}, {hostKey(1)}},
      {"different entry type", {{1, 10, "Ethernet1", EntryType::configuredStatic}},
       {{1, 10, kPort17, EntryType::learnedDynamic}}, false, {hostKey(1)}, {hostKey(1)}},
      {"destination above 0xFFFF", {{1, 10, "Cpu", EntryType::configuredStatic}},
       {{1, 10, kReceive, EntryType::configuredStatic}}, false, {}, {}},
      {"destination above 0xFFFF, image taken over", {{1, 10, "Router", EntryType::configuredStatic}},
       {{1, 10, kReceive, EntryType::configuredStatic}}, true, {}, {}},
      {"drop entry of the empty interface", {{1, 10, "", EntryType::configuredStatic}},
       {{1, 10, kDrop, EntryType::configuredStatic}}, false, {}, {}},
      {"remote entry, any FEC", {{1, 10, "Vxlan1", EntryType::remoteLearned}},
       {{1, 10, DestinationId(0x1234, 5), EntryType::remoteLearned}}, false, {}, {}},
      {"remote entry above 0xFFFF, image taken over", {{1, 10, "Vxlan1", EntryType::remoteReceived}},
       {{1, 10, DestinationId(0x1F000, 5), EntryType::remoteReceived}}, true, {}, {}},
      {"remote entry of another entry type", {{1, 10, "Vxlan1", EntryType::remoteReceived}},
       {{1, 10, DestinationId(0x1234, 5), EntryType::remoteLearned}}, false, {hostKey(1)}, {hostKey(1)}},
      {"remote host without shadow entry", {{1, 10, "Vxlan1", EntryType::remoteLearned}}, {}, false, {hostKey(1)},
       {}},
      // Only a FEC is behind the tunnel: any other destination is reported on both sides.
      {"remote host whose shadow entry is on a port", {{1, 10, "Vxlan1", EntryType::remoteReceived}},
       {{1, 10, kPort17, EntryType::remoteReceived}}, false, {hostKey(1)}, {hostKey(1)}},
      {"remote host whose shadow entry is on a LAG", {{1, 10, "Vxlan1", EntryType::remoteConfigured}},
       {{1, 10, kLag5Dest, EntryType::remoteConfigured}}, false, {hostKey(1)}, {hostKey(1)}},
      {"remote host whose shadow entry drops", {{1, 10, "Vxlan1", EntryType::remoteConfigured}},
       {{1, 10, kDrop, EntryType::remoteConfigured}}, false, {hostKey(1)}, {hostKey(1)}},
      {"remote host on a port, image taken over", {{1, 10, "Vxlan1", EntryType::remoteLearned}},
       {{1, 10, kPort17, EntryType::remoteLearned}}, true, {hostKey(1)}, {hostKey(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Past the rate limit of the previous case.
    Qor::activityManager()->advance(61.0);
    Qor::sysLogRecordsClear();
    Tables t;
    for (const Learned& l : c.learned) learn(t, l);
    for (const Shadowed& s : c.shadowed) shadow(t, s);
    if (c.takeOver) takeOverImage(t);
    const auto helper = t.hardwareHelper();
    helper->handleVerify();
    EXPECT_EQ(keys(*t.missingInShadowTable),
              std::set<Bridging::HostKey>(c.missingInShadowTable.begin(), c.missingInShadowTable.end()));
    EXPECT_EQ(keys(*t.missingInFdbStatus),
              std::set<Bridging::HostKey>(c.missingInFdbStatus.begin(), c.missingInFdbStatus.end()));
    std::vector<Qor::SysLogRecord> expected;
    for (const auto& k : c.missingInShadowTable) expected.push_back({kFdbStatusMessage, 3, messageText(kFdbStatusMessage, k)});
    for (const auto& k : c.missingInFdbStatus) expected.push_back({kShadowMessage, 3, messageText(kShadowMessage, k)});
    ASSERT_EQ(Qor::sysLogRecords().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(Qor::sysLogRecords()[i].name, expected[i].name);
      EXPECT_EQ(Qor::sysLogRecords()[i].severity, 3);
      EXPECT_EQ(Qor::sysLogRecords()[i].text, expected[i].text);
    }
  }
}

TEST(VornMacAddrSmHelperVerify, SummariesComeInOrderAndEachMessagePassesOncePerMinute) {
  Tables t;
  learn(t, {1, 10, "Ethernet1", EntryType::learnedDynamic});
  learn(t, {2, 10, "Ethernet1", EntryType::learnedDynamic});
  shadow(t, {3, 20, kPort17, EntryType::configuredStatic});
  const auto helper = t.hardwareHelper();
  // The capture has to exist before the audit runs, or the summary lines would be missed.
  Qor::TraceCapture trace("VornMacAddrSm", 8);
  helper->handleVerify();
  // The rate limit affects only the log: both FDB status keys are recorded although one message
  // passes.
  EXPECT_EQ(t.missingInShadowTable->hostKeyCount(), 2U);
  EXPECT_EQ(t.missingInFdbStatus->hostKeyCount(), 1U);
  // One message of each name passes; the second FDB status message is held back and dropped.
  EXPECT_EQ(recordNames(), (std::vector<std::string>{kFdbStatusMessage, kShadowMessage}));
  const auto& lines = trace.lines();
  // The search compares whole lines, so the differing punctuation of the two summaries matters.
  const auto fdb = std::find(lines.begin(), lines.end(), "ExtraFdbEntries : 2");
  const auto shadowSummary = std::find(lines.begin(), lines.end(), "ExtraShadowEntries 1");
  // Both lines must be found before their positions are compared; a missing shadow summary would
  // give the end position and pass the order check.
  ASSERT_NE(fdb, lines.end());
  ASSERT_NE(shadowSummary, lines.end());
  EXPECT_LT(fdb, shadowSummary);

  // Within the minute the same findings raise nothing; after it, one of each again.
  Qor::activityManager()->advance(30.0);
  helper->handleVerify();
  // The log still holds the two records of the first run, while the audit itself has run again and
  // finds the same two keys.
  EXPECT_EQ(Qor::sysLogRecords().size(), 2U);
  EXPECT_EQ(t.missingInShadowTable->hostKeyCount(), 2U);
  // The two advances add up to exactly 60 seconds since the first messages, which is already
  // enough for them to pass again.
  Qor::activityManager()->advance(30.0);
  helper->handleVerify();
  EXPECT_EQ(recordNames(), (std::vector<std::string>{kFdbStatusMessage, kShadowMessage, kFdbStatusMessage,
                                                      kShadowMessage}));
}

TEST(VornMacAddrSmHelperVerify, AuditAfterARepairReportsNothing) {
  Tables t;
  learn(t, {1, 10, "Ethernet1", EntryType::learnedDynamic});
  shadow(t, {2, 10, kPort17, EntryType::configuredStatic});
  const auto helper = t.hardwareHelper();
  helper->handleVerify();
  ASSERT_EQ(keys(*t.missingInShadowTable), std::set<Bridging::HostKey>{hostKey(1)});
  ASSERT_EQ(keys(*t.missingInFdbStatus), std::set<Bridging::HostKey>{hostKey(2)});

  // Each side is repaired in the shadow: host 1 gains the entry it lacked, and the entry without a
  // learned host is removed.
  shadow(t, {1, 10, kPort17, EntryType::learnedDynamic});
  t.shadow->delEntry(hostKey(2));
  // Moves past the rate limit, so that an empty log proves there were no findings rather than
  // held-back messages.
  Qor::activityManager()->advance(61.0);
  Qor::sysLogRecordsClear();
  // A capture started after the first audit doesn't contain that run's summaries. With zero
  // findings neither summary line may appear.
  Qor::TraceCapture trace("VornMacAddrSm", 8);
  helper->handleVerify();
  // Zero counts show that the keys of the previous run were removed, not just that none were
  // added.
  EXPECT_EQ(t.missingInShadowTable->hostKeyCount(), 0U);
  EXPECT_EQ(t.missingInFdbStatus->hostKeyCount(), 0U);
  EXPECT_TRUE(Qor::sysLogRecords().empty());
  EXPECT_FALSE(trace.contains("ExtraFdbEntries"));
  EXPECT_FALSE(trace.contains("ExtraShadowEntries"));
}

TEST(VornMacAddrSmHelperVerify, TestHelperAuditsWithItsOwnDestinations) {
  Tables t;
  learn(t, {1, 10, "Cpu", EntryType::configuredStatic});
  shadow(t, {1, 10, kReceive, EntryType::configuredStatic});
  // The test helper has no destination for a front-panel port.
  learn(t, {2, 10, "Ethernet1", EntryType::learnedDynamic});
  shadow(t, {2, 10, kPort17, EntryType::learnedDynamic});
  t.testHelper()->handleVerify();
  // Host 1 is in neither set, so this helper resolves Cpu to kReceive. Host 2 would agree under
  // the chip helper, as in the first case of the table above, but without a destination here it is
  // unmatched on both sides.
  EXPECT_EQ(keys(*t.missingInShadowTable), std::set<Bridging::HostKey>{hostKey(2)});
  EXPECT_EQ(keys(*t.missingInFdbStatus), std::set<Bridging::HostKey>{hostKey(2)});
}
