// The start of the agent (AgentSm::doStartAgent): tables, ring entities, DMA memory, the
// shadow table and its download machinery, the remote MAC information and the shadow state
// machine, in that order.
//
// Sizes that the environment and the chip status feed are computed in 64 bits: a number from
// the environment that does not fit its 32-bit attribute stops the start, a block whose size
// does not fit the 32-bit bus address space stops it before anything is allocated for it, and
// each MAC table copy holds every chunk a poll writes into it.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "agent/AgentSm.h"
#include "agent/AgentTrace.h"
#include "agent/VornMactAgent.h"
#include "platform/dmamem/DmaMem.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/FatalAssertion.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace Hardware::VornMact {
namespace {

constexpr U64 kRingSlotBytes = 88;
// Bytes of ring space one command of a batch may take: the batch limit is the ring's bytes
// divided by this.
constexpr U64 kBatchBytesPerCmd = 240;
// The shadow region holds two records per entry of a chip's table, after its header.
constexpr U64 shadowRegionBytes(U32 maxMacTableSize) {
  return kShadowHeaderBytes + 2 * U64{kShadowRecordBytes} * maxMacTableSize;
}
constexpr U64 kMaxDmaBlockBytes = 0xFFFFFFFFULL;
constexpr const char* kDefaultOwner = "@VornMactAgent.qex";

std::optional<std::string> envText(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

// A decimal variable: the text given, kept for messages, and its value.
struct EnvDecimal {
  std::string text;
  U32 value;
};

// A decimal variable as strtol reads it (leading blanks, a sign, digits; text that is no number
// gives 0). A value outside 0 to 0xFFFFFFFF would wrap in its 32-bit attribute and size the
// memory wrongly, so it stops the start.
std::optional<EnvDecimal> envDecimal(const char* name) {
  std::optional<std::string> text = envText(name);
  if (!text) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text->c_str(), &end, 10);
  if (end == text->c_str()) return EnvDecimal{std::move(*text), 0};
  Qor::assertThat(errno != ERANGE && v >= 0 && static_cast<unsigned long>(v) <= 0xFFFFFFFFUL,
                  agentText(name, " \"", *text, "\" is not a number of 0 to 4294967295"));
  return EnvDecimal{std::move(*text), static_cast<U32>(v)};
}

struct DmaBlock {
  U32 busAddress;
  U8* mapped;
};

DmaBlock allocateDmaBlock(const std::string& name, U64 size) {
  agentKeyEvent(1, agentText("Allocating Dma mem for ", name, " of size ", size));
  Qor::assertThat(size <= kMaxDmaBlockBytes,
                  agentText("DMA block ", name, " of ", size, " bytes does not fit the 32-bit bus address space"));
  const std::string owner = envText("AGENT_PROCESS_NAME").value_or(kDefaultOwner);
  const U32 pa = dmamem_alloc_func(name, size, owner);
  Qor::assertThat(pa != 0, "pa");
  U8* va = static_cast<U8*>(dmamem_map(name, 1, 0, 0));
  Qor::assertThat(va != nullptr, agentText("DMA block ", name, " is not mapped"));
  return {pa, va};
}

template <class T>
const Qor::Ptr<T>& childIs(Qor::Ptr<T>& slot, const Qor::Name& name) {
  slot = Qor::makePtr<T>(name);
  slot->hasNotificationActiveIs(true);
  return slot;
}

}  // namespace

void AgentSm::doStartAgent() {
  agentKeyEvent(1, "AgentSm::doStartAgent");
  Qor::assertThat(static_cast<bool>(vornStatus()), "vornStatus()");
  startTables();
  startLagMachines();
  startRingEntities();
  if (auto name = envText("VORNMACT_CMDRING_NAME")) cmdRingDmaName_ = *name;
  const std::optional<EnvDecimal> ringSize = envDecimal("VORNMACT_CMDRING_SIZE");
  if (ringSize) cmdRingSize_ = ringSize->value;
  const std::optional<std::string> tableName = envText("VORNMACT_MACTABLE_NAME");
  if (tableName) macTableDmaName_ = *tableName;
  refuseCollidingDmaNames(tableName.has_value());
  cmdRingBytes_ = U64{cmdRingSize_} * kRingSlotBytes;
  maxBatchSize_ = static_cast<U32>(cmdRingBytes_ / kBatchBytesPerCmd);
  // Every writer cuts its commands into batches of maxBatchSize: a ring too small for one batch
  // would stop the first writer; refuse it here, where the size enters. The default ring holds
  // many batches, so only a size from the environment can be too small.
  if (ringSize) {
    Qor::assertThat(maxBatchSize_ != 0,
                    agentText("VORNMACT_CMDRING_SIZE \"", ringSize->text, "\" reads as ", cmdRingSize_,
                              " slots, too small: a command ring needs at least 3 slots"));
  }
  const U32 maxMacTableSize = vornStatus()->maxMacTableSize();
  Qor::assertThat(maxMacTableSize != 0, "maxMacTableSize");
  startCmdRingBlock(maxMacTableSize);
  startShadowTable(maxMacTableSize);
  startDownloadMachinery();
  startMacTableBlocks();
  startRemoteMacInfoDir();
  startShadowMachines();
  Qor::assertThat(static_cast<bool>(qorRedownloadClock_), "redownloadClock()");
  qorRedownloadClock_->timeMinIs(0.0);
}

void AgentSm::startTables() {
  macTableIn_ = Qor::makePtr<IxoTypes::MacTable>("macTableIn");
  macAging_ = Qor::makePtr<MacAging>();
  lagDestIdMapping_ = Qor::makePtr<LagDestIdMapping>();
  missingInFdbStatus_ = Qor::makePtr<HostKeyTable>();
  missingInShadowTable_ = Qor::makePtr<HostKeyTable>();
  macHostTable_ = Qor::makePtr<MacHostTable>();
  macFlushTable_ = Qor::makePtr<MacFlushTable>();
  pollerMacFlushTable_ = Qor::makePtr<MacFlushTable>();
  pendingLearnedRemoteMacTable_ = pendingMacTableFactory("pendingLearnedRemoteMacTable");
  olpProcessorStatus_ = Qor::makePtr<MactReqEnabledStatus>();
  mmuAccessFluDbStatus_ = Qor::makePtr<MactReqEnabledStatus>();
  routerMacTable_ = Qor::makePtr<IxoTypes::MacTable>("routerMacTable");
  acsd_ = Qor::makePtr<Ixo::IxoCommonSmData>("acsd");
  mlagHostTableAfterCodef_ = Qor::makePtr<Mlag::HostTable>("mlagHostTableAfterCodef");
  for (Qor::PtrInterface* t :
       std::initializer_list<Qor::PtrInterface*>{macTableIn_.get(), macAging_.get(), lagDestIdMapping_.get(),
                                                 missingInFdbStatus_.get(), missingInShadowTable_.get(),
                                                 macHostTable_.get(), macFlushTable_.get(), pollerMacFlushTable_.get(),
                                                 pendingLearnedRemoteMacTable_.get(), olpProcessorStatus_.get(),
                                                 mmuAccessFluDbStatus_.get(), routerMacTable_.get(), acsd_.get(),
                                                 mlagHostTableAfterCodef_.get()}) {
    t->hasNotificationActiveIs(true);
  }
  mlagHostTableCodef_ = Mlag::HostTableCodef::HostTableCodefIs(inputs_.mlagHostTable, mlagHostTableAfterCodef_,
                                                               Qor::activityManager()->clock(), false);
  pollerStatus_ = mactPollerStatusFactory();
  pollerStatus_->hasNotificationActiveIs(true);
  agingRequest_ = Qor::makePtr<MactAgingRequest>();
  agingRequest_->hasNotificationActiveIs(true);
}

void AgentSm::startLagMachines() {
  intfHelperSm_ = IntfHelperSm::IntfHelperSmIs(vornStatus(), acsd_);
  lagHelperSm_ = Qor::makePtr<HelperLagSm>("lagHelperSm");
  lagHelperSm_->hasNotificationActiveIs(true);
  lagSm_ = Ixo::LagSm::LagSmIs(acsd_, inputs_.ethLagIntfStatusDir, nullptr, lagHelperSm_);
  // The LAG machine reads the LAG input device-name directory through the agent's mounter.
  if (vornMactAgent_ != nullptr) lagSm_->lagMounterIs(vornMactAgent_->lagMounter());
  lagSm_->initializedIs(true);
}

void AgentSm::startRingEntities() {
  childIs(cmdRingConfig_, "cmdRingConfig");
  childIs(cmdRingStatus_, "cmdRingStatus");
  childIs(attachedCoprocessor_, "attachedCoprocessor");
  childIs(eventFifoCmdRingConfig_, "eventFifoCmdRingConfig");
  childIs(eventFifoCmdRingStatus_, "eventFifoCmdRingStatus");
  childIs(flushCmdRingConfig_, "flushCmdRingConfig");
  childIs(flushCmdRingStatus_, "flushCmdRingStatus");
  childIs(pollerCmdRingConfig_, "pollerCmdRingConfig");
  childIs(pollerCmdRingStatus_, "pollerCmdRingStatus");
  childIs(cliCmdRingConfig_, "cliCmdRingConfig");
  childIs(cliCmdRingStatus_, "cliCmdRingStatus");
  childIs(macAgingCmdRingConfig_, "macAgingCmdRingConfig");
  childIs(macAgingCmdRingStatus_, "macAgingCmdRingStatus");
  childIs(mmuFluDbCmdRingConfig_, "mmuFluDbCmdRingConfig");
  childIs(mmuFluDbCmdRingStatus_, "mmuFluDbCmdRingStatus");
  childIs(downloadedCoprocessor_, "downloadedCoprocessor");
}

// Block 1: the command ring, the download ring, then the shadow region. Both rings are zeroed
// before their entities exist.
void AgentSm::startCmdRingBlock(U32 maxMacTableSize) {
  const U64 ringsBytes = cmdRingBytes_ + kDownloadCmdRingBytes;
  const U64 size = ringsBytes + shadowRegionBytes(maxMacTableSize);
  const DmaBlock block = allocateDmaBlock(cmdRingDmaName_, size);
  cmdRingBlock_ = block.mapped;
  cmdRingBlockBus_ = block.busAddress;
  std::memset(cmdRingBlock_, 0, ringsBytes);
  // The block fits 32 bits, so the ring's size and both bus addresses do.
  const U32 ringBytes = static_cast<U32>(cmdRingBytes_);
  cmdRing_ = Qor::makePtr<SchanAccel::SchanAccelCmdRing>(cmdRingDmaName_, ringBytes, cmdRingBlock_, cmdRingBlockBus_);
  downloadCmdRing_ = Qor::makePtr<SchanAccel::SchanAccelCmdRing>("mactDownloadCmdRing", kDownloadCmdRingBytes,
                                                                cmdRingBlock_ + ringBytes, cmdRingBlockBus_ + ringBytes);
}

void AgentSm::startShadowTable(U32 maxMacTableSize) {
  const auto& em = inputs_.em;
  Qor::assertThat(static_cast<bool>(em), "em");
  const Qor::Ptr<const Zup::ZupStatus> zupStatus = em->getEntity<Zup::ZupStatus>("zup/hardware/status");
  Qor::assertThat(static_cast<bool>(zupStatus), "zupStatus");
  QTRACE(agentTrace(), 1, "Startup mode hitlessReload " << Qor::toText(zupStatus->hitlessReload()));

  TableGeometry& g = geometry_;
  g.dmaMemChunks = Hardware::Vorn::maxForFapRevMajors(*vornStatus(), Hardware::Vorn::fapTypeUnknown_,
                                                     &lemHwTableChunksFromMajorRev);
  U32 hwChunks = g.dmaMemChunks;
  if (auto chunks = envDecimal("VORNMACT_HW_CHUNKS")) {
    hwChunks = chunks->value;
    g.simulation = true;
  }
  if (auto chunkSize = envDecimal("VORNMACT_HW_CHUNK_SIZE")) {
    g.simulation = true;
    // A poll walks a chunk's 2048 table indexes and copies what it finds into the chunk's
    // area of the copy: a smaller area would lose the rest of the chunk without a word.
    if (chunkSize->value < kLemChunkEntries) {
      agentKeyEvent(0, agentText("AgentSm::doStartAgent VORNMACT_HW_CHUNK_SIZE ", chunkSize->value, " cannot hold the ",
                                 kLemChunkEntries, " entries of a chunk; using ", kLemChunkEntries));
    } else {
      g.hwTableChunkSize = chunkSize->value;
    }
  }
  // Chunk i of a poll lands at lemChunkByteOffset(i, hwTableChunkSize): a copy of
  // dmaMemChunks chunks ends where chunk dmaMemChunks + 1 would start.
  g.dmaMemSize = lemChunkByteOffset(g.dmaMemChunks + 1, g.hwTableChunkSize);
  RingLog::log("VornMact: ", "initVornMactInfoParams", ": hwChunks = ", hwChunks, " hwChunkSize = ",
               g.hwTableChunkSize, " dmaMemChunks = ", g.dmaMemChunks, " dmaMemSize = ", g.dmaMemSize);
  // Only the simulation flag is known yet; the shadow table keeps this copy.
  mactInfo_ = VornMactInfo{0, 0, g.simulation, 0, 0};

  U8* region = cmdRingBlock_ + cmdRingBytes_ + kDownloadCmdRingBytes;
  std::memset(region, 0, shadowRegionBytes(maxMacTableSize));
  macShadowTable_ = macShadowTableFactory("mactShadow", region, 2 * maxMacTableSize, vornStatus(), zupStatus, mactInfo_);
  macShadowTable_->hasNotificationActiveIs(true);
}

void AgentSm::startDownloadMachinery() {
  childIs(mactHwShadow_, "mactHwShadow");
  mactHwShadow_->hwTableIs(macShadowTable_);
  mactHwShadow_->downloadRequestIs("mactDownloadRequest");
  mactHwShadow_->downloadResponseIs("mactDownloadResponse");
  Qor::Ptr<SchanAccel::DownloadRequest> request = mactHwShadow_->downloadRequest("mactDownloadRequest");
  Qor::Ptr<SchanAccel::DownloadResponse> response = mactHwShadow_->downloadResponse("mactDownloadResponse");
  downloadRequestSm_ =
      Qor::makePtr<SchanAccel::DownloadRequestSm>("mactDownloadRequestSm", "gen3", request, response, mactHwShadow_);
  downloadRequestSm_->hasNotificationActiveIs(true);
  downloadPairs_ = SchanAccel::downloadRequestResponsePairsFactory("mactDownloadPair");
  downloadPairs_->responseIs(mactHwShadow_->downloadRequest("mactDownloadRequest"),
                             mactHwShadow_->downloadResponse("mactDownloadResponse"));
}

// A second request for a block's name hands back that block, so a table copy named as the
// ring block would be zeroed over the rings and the shadow image, and polls would write there.
// The message names the variable that was set: the table copies' name when it was given, else
// the ring's, as the two defaults differ.
void AgentSm::refuseCollidingDmaNames(bool tableNameGiven) const {
  const std::string cliName = macTableDmaName_ + "Cli";
  if (!tableNameGiven) {
    Qor::assertThat(cmdRingDmaName_ != macTableDmaName_,
                    agentText("VORNMACT_CMDRING_NAME \"", cmdRingDmaName_,
                              "\" is the name of the polled MAC table copy's DMA block"));
    Qor::assertThat(cmdRingDmaName_ != cliName, agentText("VORNMACT_CMDRING_NAME \"", cmdRingDmaName_,
                                                          "\" is the name of the diagnostic copy's DMA block"));
    return;
  }
  Qor::assertThat(macTableDmaName_ != cmdRingDmaName_,
                  agentText("VORNMACT_MACTABLE_NAME \"", macTableDmaName_, "\" is the name of the command ring's DMA block"));
  Qor::assertThat(cliName != cmdRingDmaName_,
                  agentText("VORNMACT_MACTABLE_NAME \"", macTableDmaName_, "\" gives the diagnostic copy the name \"",
                            cliName, "\" of the command ring's DMA block"));
}

void AgentSm::startMacTableBlocks() {
  const TableGeometry& g = geometry_;

  const DmaBlock polled = allocateDmaBlock(macTableDmaName_, g.dmaMemSize);
  std::memset(polled.mapped, 0, g.dmaMemSize);
  mactInfo_ = VornMactInfo{polled.busAddress, reinterpret_cast<U64>(polled.mapped), g.simulation, g.hwTableChunkSize,
                           g.dmaMemChunks};

  const DmaBlock cli = allocateDmaBlock(macTableDmaName_ + "Cli", g.dmaMemSize);
  std::memset(cli.mapped, 0, g.dmaMemSize);
  // The diagnostic copy is never marked simulated.
  cliVornMactInfo_ =
      VornMactInfo{cli.busAddress, reinterpret_cast<U64>(cli.mapped), false, g.hwTableChunkSize, g.dmaMemChunks};
}

void AgentSm::startRemoteMacInfoDir() {
  remoteMacInfoDir_ = Qor::makePtr<Ixo::VXLAN::RemoteMacInfoDir>("remoteMacInfoDir");
  remoteMacInfoDir_->hasNotificationActiveIs(true);
  Ixo::VXLAN::RemoteMacInfoDir& dir = *remoteMacInfoDir_;
  dir.hostTableIs("hostTable");
  dir.hostStatusTableIs("hostStatusTable");
  dir.receivedHostTableIs("receivedHostTable");
  dir.nextHopIdRefcountTableIs("nextHopIdRefcountTable");
  dir.vlanRefcountTableIs("vlanRefcountTable");
  dir.tunnelInfoDirIs("tunnelInfoDir");
  dir.tunnelLearnEventIs("tunnelLearnEvent");
  dir.vniInfoIs("vniInfo");
  dir.remoteMacFlushReqTableIs("remoteMacFlushReqTable");
  dir.eventCountsIs("eventCounts");
}

void AgentSm::startShadowMachines() {
  childIs(redownloadedCoprocessor_, "redownloadedCoprocessor");
  qorDownloadedCoprocessor_ = std::make_unique<QorDownloadedCoprocessor>(this, downloadedCoprocessor_);
  qorRedownloadedCoprocessor_ = std::make_unique<QorRedownloadedCoprocessor>(this, redownloadedCoprocessor_);
  qorAttachedCoprocessor_ = std::make_unique<QorAttachedCoprocessor>(this, attachedCoprocessor_);
  macShadowSm_ = MacShadowSm::MacShadowSmIs(inputs_.bridgingConfig, inputs_.bridgingStatus, vornStatus(),
                                            remoteMacInfoDir_->hostTable(), routerMacTable_, macShadowTable_);
  const Qor::Ptr<const Qor::Clock> clock = Qor::activityManager()->clock();
  downloadSm_ = Qor::makePtr<SchanAccel::DownloadSm>("mactDownloadSm", inputs_.coprocessorStatus,
                                                     downloadedCoprocessor_, downloadPairs_, downloadCmdRing_, clock,
                                                     clock, 5);
  downloadSm_->hasNotificationActiveIs(true);
  // The download machine is the pairs' only holder from here on.
  downloadPairs_ = nullptr;
}

}  // namespace Hardware::VornMact
