// A switch with simulated chips, ready for tests and benches: its own DMA memory (installed as
// the allocator in use for the system's life), a chip status that lists each chip ("Fap<id>")
// (chip id 0x100 | FapId) with a revision of its chip type, the simulated coprocessor with the chips, one
// downloaded coprocessor per chip under the chip's name (the agent finds a chip's coprocessor by
// chip name), and a ring state machine that serves the named rings through a command ring in DMA
// memory on those chips.
//
// Make it before the entities that use its DMA memory and release it after them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dmamem/DmaAllocator.h"
#include "platform/schanaccel/CmdRingSm.h"
#include "platform/sim/SimCoprocessor.h"
#include "platform/vorn/Status.h"

namespace Sim {

class SimSystem {
 public:
  struct ChipSpec {
    U8 fap;
    Hardware::ChipType chipType;
  };
  struct Ring {
    Qor::Ptr<SchanAccel::CmdRingConfig> config;
    Qor::Ptr<SchanAccel::CmdRingStatus> status;
  };
  struct DmaBlock {
    U32 busAddress;
    U8* mapped;
  };

  explicit SimSystem(std::vector<ChipSpec> chips = {{0, 3}}, std::vector<std::string> rings = {"cmdRing"},
                     U32 ringSlots = 12288);
  ~SimSystem();
  SimSystem(const SimSystem&) = delete;
  SimSystem& operator=(const SimSystem&) = delete;

  DmaMem::DmaAllocator& dma() { return allocator_; }
  // A zeroed DMA block; a failed allocation stops.
  DmaBlock dmaBlockIs(const std::string& name, U64 size);

  const Qor::Ptr<Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  SimCoprocessor& coprocessor() { return *coprocessor_; }
  SimChip& chip(U8 fap) const { return coprocessor_->chip(fap); }
  SchanAccel::Fapmask fapmask() const { return coprocessor_->fapmask(); }
  // Ring i, in the order named.
  const Ring& ring(std::size_t i = 0) const { return rings_.at(i); }
  const Qor::Ptr<SchanAccel::SchanAccelCmdRing>& cmdRing() const { return cmdRing_; }
  const Qor::Ptr<SchanAccel::CoprocessorStatus>& downloadedCoprocessor() const { return downloadedCoprocessor_; }
  const Qor::Ptr<SchanAccel::CoprocessorStatus>& attachedCoprocessor() const { return attachedCoprocessor_; }
  const Qor::Ptr<SchanAccel::CmdRingSm>& cmdRingSm() const { return cmdRingSm_; }

  // Queues one list as one batch on ring i and reports it.
  void enqueue(const Qor::Ptr<SchanAccel::SchanCmds>& cmds, std::size_t i = 0);
  void run();

 private:
  DmaMem::DmaAllocator allocator_;
  DmaMem::DmaAllocatorScope scope_;
  Qor::Ptr<Hardware::Vorn::Status> vornStatus_;
  std::unique_ptr<SimCoprocessor> coprocessor_;
  std::vector<Ring> rings_;
  Qor::Ptr<SchanAccel::SchanAccelCmdRing> cmdRing_;
  Qor::Ptr<SchanAccel::CoprocessorStatus> downloadedCoprocessor_;
  Qor::Ptr<SchanAccel::CoprocessorStatus> attachedCoprocessor_;
  Qor::Ptr<SchanAccel::CmdRingSm> cmdRingSm_;
};

}  // namespace Sim
