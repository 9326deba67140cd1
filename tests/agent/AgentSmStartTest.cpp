/*
 * Starts the agent in simulated worlds and checks what the start builds: DMA blocks, rings, table
 * copy descriptions, named entities and the first download. Each case makes its own AgentWorld,
 * sets environment variables and chip configuration on it first, and then calls startAgent, since
 * the start is where those settings are read. Results are read back through the agent's accessors
 * and through the world's DMA allocator, which knows blocks by name. Starts that must fail run
 * inside stopText, and the number of blocks left behind shows how far the start came. Work the
 * start only schedules runs when a test calls runUntilIdle.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/qor/Trace.h"
#include "platform/sim/SimCoprocessor.h"
#include "shadow/MactShadowImage.h"
#include "src-includes/VornMact/VornMactUtils.h"
#include "tests/agent/AgentWorld.h"
#include "tests/support/StopText.h"

namespace {

using AgentTest::AgentWorld;
using AgentTest::WorldConfig;
using TestSupport::stopText;
using Hardware::VornMact::AgentSm;
using Hardware::VornMact::VornMactInfo;

// Bytes of the download ring, 450560. The size is the same in every case here, whatever slot count
// the environment gives the command ring, so only the ring's start moves with that count.
constexpr U64 kDownloadRing = 0x6e000;

// An empty range counts as all zero, because std::all_of is true when there is nothing to look at.
bool allZero(const U8* p, U64 n) {
  return std::all_of(p, p + n, [](U8 b) { return b == 0; });
}

// A block that was not made reads as size 0, so a wrong block name shows up as a failed size
// comparison instead of a null dereference.
U64 blockSize(const AgentWorld& w, const std::string& name) {
  const auto* b = w.dma.block(name);
  return b ? b->size : 0;
}

// Runs one start per row and derives the expected block sizes from the row. The ring and shadow
// table share one block, and the polled and diagnostic copies have a block each, the latter named
// with the suffix Cli.
TEST(AgentSmStart, TheEnvironmentNamesAndSizesTheBlocksAndTheTableDescriptions) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> env;
    std::vector<Hardware::Vorn::FapRevMajor> chips;
    // expectations
    const char* cmdRingName;
    // Counted in slots of 88 bytes; the default of 12288 slots takes 1081344 bytes.
    U32 cmdRingSize;
    U32 maxBatchSize;
    const char* tableName;
    // Entries per chunk area of a table copy, not bytes; an entry takes 20 bytes.
    U32 chunkSize;
    // Follows from the chips alone, and the largest table wins: majors 1 and 3 together give 384,
    // major 1 alone 128. Setting VORNMACT_HW_CHUNKS leaves the count at 128 and only turns on the
    // simulation flag.
    U32 chunks;
    bool simulation;
    const char* owner;
  };
  const Case cases[] = {
      {"defaults", {}, {1, 1}, "VornMactCmdRing", 12288, 4505, "VornMacTable", 2048, 128, false, "@VornMactAgent.qex"},
      {"one chip with the large table", {}, {1, 3}, "VornMactCmdRing", 12288, 4505, "VornMacTable", 2048, 384, false,
       "@VornMactAgent.qex"},
      {"three ring slots", {{"VORNMACT_CMDRING_SIZE", "3"}}, {1}, "VornMactCmdRing", 3, 1, "VornMacTable", 2048, 128,
       false, "@VornMactAgent.qex"},
      {"ring name", {{"VORNMACT_CMDRING_NAME", "Ring7"}}, {1}, "Ring7", 12288, 4505, "VornMacTable", 2048, 128, false,
       "@VornMactAgent.qex"},
      {"any chunk count marks the geometry simulated", {{"VORNMACT_HW_CHUNKS", "whatever"}}, {1}, "VornMactCmdRing",
       12288, 4505, "VornMacTable", 2048, 128, true, "@VornMactAgent.qex"},
      {"chunk size", {{"VORNMACT_HW_CHUNK_SIZE", "4096"}}, {3}, "VornMactCmdRing", 12288, 4505, "VornMacTable", 4096,
       384, true, "@VornMactAgent.qex"},
      {"a chunk size that cannot hold a chunk gives 2048", {{"VORNMACT_HW_CHUNK_SIZE", "1024"}}, {3},
       "VornMactCmdRing", 12288, 4505, "VornMacTable", 2048, 384, true, "@VornMactAgent.qex"},
      {"table name", {{"VORNMACT_MACTABLE_NAME", "Copy"}}, {1}, "VornMactCmdRing", 12288, 4505, "Copy", 2048, 128,
       false, "@VornMactAgent.qex"},
      {"owner", {{"AGENT_PROCESS_NAME", "agentX"}}, {1}, "VornMactCmdRing", 12288, 4505, "VornMacTable", 2048, 128,
       false, "agentX"},
  };
  // A fresh world per row keeps one row's variables and DMA blocks from reaching the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldConfig config;
    config.chipMajors = c.chips;
    AgentWorld w(config);
    for (const auto& [var, value] : c.env) w.env.set(var, value);
    const auto& sm = w.startAgent();
    ASSERT_TRUE(sm->agentStarted());
    const U64 ringBytes = U64{c.cmdRingSize} * 88;
    // Computed in 64 bits so that the expectation itself cannot wrap. By default it is 128 * 20 *
    // 2048 = 5242880 bytes; with 384 chunks of 4096 entries it is 31457280.
    const U64 tableBytes = U64{c.chunks} * 20 * c.chunkSize;
    EXPECT_EQ(sm->cmdRingDmaName(), c.cmdRingName);
    EXPECT_EQ(sm->cmdRingSize(), c.cmdRingSize);
    EXPECT_EQ(sm->maxBatchSize(), c.maxBatchSize);
    // The block holds, in this order, the command ring, the download ring, a 16-byte shadow header
    // and 24 KiB of shadow entries. With three slots that is 264 + 450560 + 24576 + 16 = 475416
    // bytes. A change to any of these layouts has to be carried into this sum.
    EXPECT_EQ(blockSize(w, c.cmdRingName), ringBytes + kDownloadRing + 24 * 1024 + 16);
    EXPECT_EQ(blockSize(w, c.tableName), tableBytes);
    EXPECT_EQ(blockSize(w, std::string(c.tableName) + "Cli"), tableBytes);
    EXPECT_EQ(w.dma.blockCount(), 3u);
    for (const std::string& block : {std::string(c.cmdRingName), std::string(c.tableName), std::string(c.tableName) + "Cli"}) {
      EXPECT_EQ(w.dma.block(block)->owner, c.owner) << block;
    }

    EXPECT_EQ(sm->cmdRing()->name(), c.cmdRingName);
    EXPECT_EQ(sm->cmdRing()->size(), ringBytes);
    EXPECT_EQ(sm->cmdRing()->busAddress(), w.dma.block(c.cmdRingName)->busAddress);
    EXPECT_EQ(sm->downloadCmdRing()->name(), "mactDownloadCmdRing");
    EXPECT_EQ(sm->downloadCmdRing()->size(), kDownloadRing);
    // The download ring has no block of its own: it begins right after the last command ring slot.
    // Bus and mapped address must move by the same distance, or the chips and the CPU would look
    // at different memory for the same slot.
    EXPECT_EQ(sm->downloadCmdRing()->busAddress(), sm->cmdRing()->busAddress() + ringBytes);
    EXPECT_EQ(sm->downloadCmdRing()->mappedAddress(), sm->cmdRing()->mappedAddress() + ringBytes);

    // Both descriptions must carry the addresses of their own block, since polls and diagnostic
    // reads would otherwise write over each other's copy.
    const auto* polled = w.dma.block(c.tableName);
    const auto* cli = w.dma.block(std::string(c.tableName) + "Cli");
    EXPECT_EQ(sm->mactInfo(), (VornMactInfo{polled->busAddress, reinterpret_cast<U64>(polled->memory.get()),
                                            c.simulation, c.chunkSize, c.chunks}));
    // The diagnostic copy's description stays unsimulated even when the polled one is simulated.
    // This matters for lemTraversalChunks: from 128 chunks a simulated description yields 128 >> 5
    // = 4, an unsimulated one all 128.
    EXPECT_EQ(sm->cliVornMactInfo(),
              (VornMactInfo{cli->busAddress, reinterpret_cast<U64>(cli->memory.get()), false, c.chunkSize, c.chunks}));
    // The shadow table was given a description in which only the simulation flag is set.
    EXPECT_EQ(sm->macShadowTable()->mactInfo(), (VornMactInfo{0, 0, c.simulation, 0, 0}));
    // At 12 bytes an entry, 2048 entries fill exactly the 24 KiB counted into the ring block
    // above.
    EXPECT_EQ(sm->macShadowTable()->maxEntries(), 2048u);
  }
}

// Plants a believable shadow image in the ring block before the start and checks that neither
// startup mode takes it over. The image has to look valid in full; a wrong magic or size could be
// rejected for that reason alone and the test would prove nothing.
TEST(AgentSmStart, RingsShadowRegionAndTableCopiesAreZeroAndNoShadowImageSurvives) {
  for (bool hitless : {false, true}) {
    SCOPED_TRACE(hitless);
    AgentWorld w;
    if (hitless) w.zupStatus->startupModeIs(Zup::StartupMode::hitlessReload);
    // A block left from an earlier run holds a consistent shadow image with one entry.
    const U64 ringsBytes = 12288 * 88 + kDownloadRing;
    // Must equal the size the start asks for under default settings, here 1556496 bytes, so that
    // the planted block matches the one the agent expects.
    const U64 size = ringsBytes + 24 * 1024 + 16;
    ASSERT_NE(w.dma.alloc("VornMactCmdRing", size, "@earlier"), 0u);
    // Points at the shadow header, behind both rings. The pointer and the header view built on it
    // are used again after the start, which works because the allocator hands back the existing
    // block for a known name.
    U8* region = w.dma.map("VornMactCmdRing") + ringsBytes;
    Hardware::VornMact::MactShadowHeader header(region);
    header.magicIs(Hardware::VornMact::kShadowMagic);
    header.entryAreaBytesIs(12 * 2048);
    header.maxEntriesIs(2048);
    header.numEntriesIs(1);
    // The first entry record follows the 16-byte header directly.
    Hardware::VornMact::MactShadowRawEntry record(region + 16);
    record.macIs(Ovix::EthAddr(0, 1, 2, 3, 4, 5));
    record.fidIs(10);
    record.destinationIs(7);
    record.entryTypeIs(4);
    record.idTypeIs(2);
    record.validIs(true);
    // Set up before the start, since the startup mode is traced during it.
    Qor::TraceCapture trace("VornMactAgent");

    const auto& sm = w.startAgent();
    EXPECT_TRUE(trace.contains(std::string("Startup mode hitlessReload ") + (hitless ? "true" : "false")));
    const U8* block = w.dma.map("VornMactCmdRing");
    EXPECT_TRUE(allZero(block, ringsBytes));
    EXPECT_EQ(sm->macShadowTable()->numEntries(), 0u);
    EXPECT_TRUE(allZero(region + 16, 24 * 1024));
    // The header is back in place over an empty entry area: the table is initialised anew, not
    // just wiped.
    EXPECT_EQ(header.magic(), Hardware::VornMact::kShadowMagic);
    for (const char* name : {"VornMacTable", "VornMacTableCli"}) {
      EXPECT_TRUE(allZero(w.dma.map(name), blockSize(w, name))) << name;
    }
  }
}

// Starts on standby, where the timer stays unarmed, then switches to active. Afterwards it checks
// the names and the wiring of the entities the start made.
TEST(AgentSmStart, MakesItsEntitiesWithTheirNamesAndFiresTheRedownloadTimerOnce) {
  AgentWorld w(WorldConfig{.protocol = Redundancy::RedundancyProtocol::sso,
                           .mode = Redundancy::RedundancyMode::standby});
  Qor::TraceCapture trace("VornMactAgent");
  const auto& sm = w.startAgent();
  EXPECT_EQ(sm->redownloadClockTime(), Qor::kNever);
  w.redundancy->modeIs(Redundancy::RedundancyMode::active);
  // The switch only arms the timer. The handler has not run yet, as the trace count of 0 shows,
  // and runs once the activity loop gets its turn.
  EXPECT_EQ(sm->redownloadClockTime(), 0.0);
  EXPECT_EQ(trace.count("AgentSm::handleRedownloadClock"), 0u);
  Qor::activityManager()->runUntilIdle();
  EXPECT_EQ(trace.count("AgentSm::handleRedownloadClock"), 1u);
  // The timer disarms itself after firing, so the one rewrite does not repeat.
  EXPECT_EQ(sm->redownloadClockTime(), Qor::kNever);

  const std::pair<const Qor::Entity*, const char*> named[] = {
      {sm->macTableIn().get(), "macTableIn"},
      {sm->routerMacTable().get(), "routerMacTable"},
      {sm->acsd().get(), "acsd"},
      {sm->mlagHostTableAfterCodef().get(), "mlagHostTableAfterCodef"},
      {sm->pendingLearnedRemoteMacTable().get(), "pendingLearnedRemoteMacTable"},
      {sm->lagHelperSm().get(), "lagHelperSm"},
      {sm->cmdRingConfig().get(), "cmdRingConfig"},
      {sm->cmdRingStatus().get(), "cmdRingStatus"},
      {sm->eventFifoCmdRingConfig().get(), "eventFifoCmdRingConfig"},
      {sm->eventFifoCmdRingStatus().get(), "eventFifoCmdRingStatus"},
      {sm->flushCmdRingConfig().get(), "flushCmdRingConfig"},
      {sm->flushCmdRingStatus().get(), "flushCmdRingStatus"},
      {sm->pollerCmdRingConfig().get(), "pollerCmdRingConfig"},
      {sm->pollerCmdRingStatus().get(), "pollerCmdRingStatus"},
      {sm->cliCmdRingConfig().get(), "cliCmdRingConfig"},
      {sm->cliCmdRingStatus().get(), "cliCmdRingStatus"},
      {sm->macAgingCmdRingConfig().get(), "macAgingCmdRingConfig"},
      {sm->macAgingCmdRingStatus().get(), "macAgingCmdRingStatus"},
      {sm->mmuFluDbCmdRingConfig().get(), "mmuFluDbCmdRingConfig"},
      {sm->mmuFluDbCmdRingStatus().get(), "mmuFluDbCmdRingStatus"},
      {sm->attachedCoprocessor().get(), "attachedCoprocessor"},
      {sm->downloadedCoprocessor().get(), "downloadedCoprocessor"},
      {sm->redownloadedCoprocessor().get(), "redownloadedCoprocessor"},
      {sm->macShadowTable().get(), "mactShadow"},
      {sm->mactHwShadow().get(), "mactHwShadow"},
      {sm->downloadRequestSm().get(), "mactDownloadRequestSm"},
      {sm->downloadSm().get(), "mactDownloadSm"},
      {sm->remoteMacInfoDir().get(), "remoteMacInfoDir"},
  };
  for (const auto& [entity, name] : named) {
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(entity, nullptr) << name;
    EXPECT_EQ(entity->name(), name);
  }
  const auto& dir = *sm->remoteMacInfoDir();
  const std::pair<const Qor::Entity*, const char*> tables[] = {
      {dir.hostTable().get(), "hostTable"},
      {dir.hostStatusTable().get(), "hostStatusTable"},
      {dir.receivedHostTable().get(), "receivedHostTable"},
      {dir.nextHopIdRefcountTable().get(), "nextHopIdRefcountTable"},
      {dir.vlanRefcountTable().get(), "vlanRefcountTable"},
      {dir.tunnelInfoDir().get(), "tunnelInfoDir"},
      {dir.tunnelLearnEvent().get(), "tunnelLearnEvent"},
      {dir.vniInfo().get(), "vniInfo"},
      {dir.remoteMacFlushReqTable().get(), "remoteMacFlushReqTable"},
      {dir.eventCounts().get(), "eventCounts"},
  };
  for (const auto& [entity, name] : tables) {
    ASSERT_NE(entity, nullptr) << name;
    EXPECT_EQ(entity->name(), name);
  }
  // These compare object identity: the hardware shadow, the download machine and the agent must
  // share one table, one ring and one coprocessor status, not equal copies.
  EXPECT_EQ(sm->mactHwShadow()->hwTable(), sm->macShadowTable());
  EXPECT_TRUE(sm->mactHwShadow()->downloadRequest("mactDownloadRequest"));
  EXPECT_TRUE(sm->mactHwShadow()->downloadResponse("mactDownloadResponse"));
  EXPECT_EQ(sm->downloadRequestSm()->fapType(), "gen3");
  EXPECT_EQ(sm->downloadSm()->downloadCmdRing(), sm->downloadCmdRing());
  EXPECT_EQ(sm->downloadSm()->accelIndex(), 5u);
  EXPECT_EQ(sm->downloadSm()->downloadedCoprocessor(), sm->downloadedCoprocessor());
  EXPECT_EQ(sm->lagSm()->lagMounter(), w.agent->lagMounter());
  EXPECT_TRUE(sm->lagSm()->initialized());
  EXPECT_TRUE(sm->acsd()->intfPresent("Router"));
  EXPECT_EQ(sm->pollerStatus()->enabled(), false);
  EXPECT_EQ(sm->agingRequest()->agingRequest(), 0u);
}

// The source table is registered before the start, and the agent's copy holds its entry as soon as
// the start returns. The later delete reaches the copy with no activity run in between.
TEST(AgentSmStart, TheMlagHostTableReachesTheAgentsCopyAtTheNextTurn) {
  AgentWorld w;
  auto hosts = Qor::makePtr<Mlag::HostTable>("hostTable");
  const Mlag::HostEntry host{{10, Ovix::EthAddr(0, 0, 0, 0, 0, 9)}, Ovix::IntfId("Ethernet3"),
                             Bridging::EntryType::peerDynamic};
  hosts->hostEntryIs(host);
  w.em->entityIs("mlag/hostTable", hosts);
  const auto& sm = w.startAgent();
  EXPECT_EQ(sm->mlagHostTableAfterCodef()->hostEntry(host.key), host);
  hosts->hostEntryDel(host.key);
  EXPECT_EQ(sm->mlagHostTableAfterCodef()->hostEntry().size(), 0u);
}

// A size of 0 gives no shadow table to lay out, and the shadow is part of the first block, so the
// stop has to come before that block is requested.
TEST(AgentSmStart, StopsWithoutAMacTableSizeBeforeAnyAllocation) {
  WorldConfig c;
  c.maxMacTableSize = 0;
  AgentWorld w(c);
  EXPECT_EQ(stopText([&] { w.startAgent(); }), "maxMacTableSize");
  EXPECT_EQ(w.dma.blockCount(), 0u);
}

// Fails each allocation in turn. The array is in allocation order, so index i is also the number
// of blocks made before the failing one; reordering the allocations means reordering this array.
TEST(AgentSmStart, AFailedAllocationOfAnyBlockStopsAndKeepsTheBlocksBefore) {
  const char* blocks[] = {"VornMactCmdRing", "VornMacTable", "VornMacTableCli"};
  for (std::size_t i = 0; i < std::size(blocks); ++i) {
    SCOPED_TRACE(blocks[i]);
    AgentWorld w;
    w.dma.allocFailsIs(blocks[i], true);
    EXPECT_EQ(stopText([&] { w.startAgent(); }), "pa");
    EXPECT_EQ(w.dma.blockCount(), i);
  }
}

// Sizes the environment or the chip status makes larger than the 32-bit bus space wrapped
// to small blocks that the rings, the shadow table or the polls then overran; they stop.
TEST(AgentSmStart, SizesBeyondThe32BitBusSpaceStopInsteadOfWrapping) {
  // A null var leaves the environment alone, and the row then works through maxMacTableSize only.
  struct Case {
    const char* name;
    const char* var;
    const char* value;
    U32 maxMacTableSize;
    const char* block;
    std::size_t blocksBefore;
  };
  // The slot count is the smallest that overflows: 48806447 * 88 = 4294967336, which is 40 past
  // 2^32. The huge table fails on the ring block too, because the shadow lies in it. The last row
  // needs 384 * 20 * 600000 = 4608000000 bytes for a copy, by which time the ring block exists.
  const Case cases[] = {
      {"ring slots times 88 past 2^32", "VORNMACT_CMDRING_SIZE", "48806447", 1024, "VornMactCmdRing", 0},
      {"shadow of a huge table", nullptr, nullptr, 0x80000000u, "VornMactCmdRing", 0},
      {"384 chunks of 600000 entries", "VORNMACT_HW_CHUNK_SIZE", "600000", 1024, "VornMacTable", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldConfig config;
    // Major 3 has 384 chunks. With the 128 of major 1 the last row would need only 1536000000
    // bytes and would fit.
    config.chipMajors = {3};
    config.maxMacTableSize = c.maxMacTableSize;
    AgentWorld w(config);
    if (c.var != nullptr) w.env.set(c.var, c.value);
    const std::string text = stopText([&] { w.startAgent(); });
    // Searches for the two fixed parts of the message instead of comparing the whole text.
    EXPECT_NE(text.find(std::string("DMA block ") + c.block), std::string::npos) << text;
    EXPECT_NE(text.find("does not fit the 32-bit bus address space"), std::string::npos) << text;
    EXPECT_EQ(w.dma.blockCount(), c.blocksBefore);
  }
}

// Numbers that wrapped in their 32-bit attribute gave a 264-byte ring with a batch limit of 1,
// a ring of size 0, or silently the default chunk size; they stop before any allocation.
TEST(AgentSmStart, EnvironmentNumbersThatDoNotFit32BitsStopTheStart) {
  struct Case {
    const char* var;
    const char* value;
    std::size_t blocksBefore;  // the table geometry is read after the ring block is made
  };
  // The values sit around the limit: 4294967299 is 2^32 + 3, 4294969344 is 2^32 + 2048, and the
  // last exceeds even 64 bits. Cut to 32 bits, the first two of these would pass as a plausible 3
  // and 2048.
  const Case cases[] = {
      {"VORNMACT_CMDRING_SIZE", "4294967299", 0},  {"VORNMACT_CMDRING_SIZE", "4294967296", 0},
      {"VORNMACT_CMDRING_SIZE", "-1", 0},          {"VORNMACT_HW_CHUNK_SIZE", "4294969344", 1},
      {"VORNMACT_HW_CHUNKS", "99999999999999999999", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.var) + "=" + c.value);
    AgentWorld w;
    w.env.set(c.var, c.value);
    EXPECT_EQ(stopText([&] { w.startAgent(); }),
              std::string(c.var) + " \"" + c.value + "\" is not a number of 0 to 4294967295");
    EXPECT_EQ(w.dma.blockCount(), c.blocksBefore);
  }
}

// A poll walks a chunk's 2048 entries: a smaller chunk area lost the rest of each chunk.
TEST(AgentSmStart, AChunkSizeBelow2048IsRefusedWithATrace) {
  struct Case {
    const char* value;
    U32 used;
    bool refused;
  };
  // The limit is inclusive: 2048 is taken without a trace, and 2049 shows that larger sizes need
  // not be a power of two.
  const Case cases[] = {{"0", 2048, true}, {"2047", 2048, true}, {"2048", 2048, false}, {"2049", 2049, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    AgentWorld w;
    w.env.set("VORNMACT_HW_CHUNK_SIZE", c.value);
    Qor::TraceCapture trace("VornMactAgent", 0);
    const auto& sm = w.startAgent();
    EXPECT_EQ(sm->mactInfo().hwTableChunkSize, c.used);
    EXPECT_EQ(sm->cliVornMactInfo().hwTableChunkSize, c.used);
    // Setting the variable is enough to mark the description simulated, even when its value is
    // refused and 2048 is used.
    EXPECT_TRUE(sm->mactInfo().simulation);
    EXPECT_EQ(blockSize(w, "VornMacTable"), U64{128} * 20 * c.used);
    // Compared with refused in both directions, so an accepted size must also leave no such trace.
    EXPECT_EQ(trace.contains(std::string("VORNMACT_HW_CHUNK_SIZE ") + c.value +
                             " cannot hold the 2048 entries of a chunk; using 2048"),
              c.refused);
  }
}

// Chunk i of a poll lands at lemChunkByteOffset(i, chunk size) and holds up to
// lemPollMaxEntries records: the highest chunk of the largest chip must end inside each copy.
TEST(AgentSmStart, EveryPolledChunkLiesInsideBothTableCopies) {
  // Sizes 1 and 1000 are raised to 2048 by the start, so the bounds below use the size the agent
  // reports, not the text set here.
  for (const char* chunkSize : {"1", "1000", "2048", "3000"}) {
    for (const auto& chips : {std::vector<Hardware::Vorn::FapRevMajor>{1}, std::vector<Hardware::Vorn::FapRevMajor>{1, 3}}) {
      SCOPED_TRACE(std::string(chunkSize) + " entries a chunk, chips " + std::to_string(chips.size()));
      WorldConfig config;
      config.chipMajors = chips;
      AgentWorld w(config);
      w.env.set("VORNMACT_HW_CHUNK_SIZE", chunkSize);
      const auto& sm = w.startAgent();
      const VornMactInfo& info = sm->mactInfo();
      U32 chunks = 0;
      for (Hardware::Vorn::FapRevMajor m : chips) {
        // The copies are shared by all chips, so the chip with the most chunks decides how far a
        // poll can reach.
        chunks = std::max(chunks, Hardware::VornMact::lemHwTableChunksFromMajorRev(m));
      }
      EXPECT_EQ(info.dmaMemChunks, chunks);
      // End of the highest chunk's records. For 128 chunks of 2048 it is 127 * 2048 * 20 + 2048 *
      // 20 = 5242880, exactly the block size. With 3000 entries a chunk a poll still copies at
      // most 2048, so it ends at 7660960 of 7680000 bytes.
      const U64 end = Hardware::VornMact::lemChunkByteOffset(chunks, info.hwTableChunkSize) +
                      U64{Hardware::VornMact::lemPollMaxEntries(info.hwTableChunkSize)} * 20;
      EXPECT_LE(end, blockSize(w, "VornMacTable"));
      EXPECT_LE(end, blockSize(w, "VornMacTableCli"));
    }
  }
}

// The start's download machinery end to end: a coprocessor listed before the start gets the
// shadow's static entry on each of its simulated chips, through the download ring in the
// agent's DMA memory, and is recorded as downloaded.
TEST(AgentSmStart, AListedCoprocessorGetsTheShadowsEntriesOnItsChips) {
  AgentWorld w;
  Sim::SimCoprocessor sim;
  for (U8 fap : {1, 2}) sim.chipIs(SchanAccel::FapId(fap), 3);
  auto coprocessors = Qor::makePtr<SchanAccel::CoprocessorStatus>("vornaccel");
  coprocessors->coprocessorIs("vornaccel0", SchanAccel::Coprocessor(sim.fapmask()));
  // The coprocessor, the static host and the port id are all in place before startAgent, so the
  // download comes from the start itself and not from a later change.
  w.em->entityIs("cell/1/hardware/schanAccel/coprocessor/vornaccel", coprocessors);
  const Ovix::EthAddr mac(0, 0, 0, 0, 0, 1);
  auto config = Qor::makePtr<Bridging::Config>("config");
  config->fdbConfigIs(10)->configuredHostIs(Bridging::ConfiguredHost{mac, Ovix::IntfId("Ethernet1")});
  w.em->entityIs("bridging/config", config);
  w.chipStatus->systemPhyPortIdIs(Ovix::IntfId("Ethernet1"), 7);

  const auto& sm = w.startAgent();
  // The start only queues the download; the entries are looked for on the chips after this has
  // drained the queued work.
  Qor::activityManager()->runUntilIdle();
  for (U8 fap : {1, 2}) {
    SCOPED_TRACE(unsigned{fap});
    const auto entry = sim.chip(fap).entry(mac, 10);
    ASSERT_TRUE(entry);
    // A configured host must arrive as a static entry.
    EXPECT_FALSE(entry->dynamic());
    EXPECT_EQ(sim.chip(fap).rejectedMessages(), 0u);
  }
  // The recorded value carries download generation 1, for the first download. Raising this number
  // is how the re-download tests ask for another one.
  EXPECT_EQ(sm->downloadedCoprocessor()->coprocessor("vornaccel0"), SchanAccel::Coprocessor(sim.fapmask(), 1));
}

}  // namespace
