// The state the chip helper takes from other agents, as the input writes it: interfaces' system
// ports, LAG statuses and members, chip names and revisions, and the hosts, remote hosts (next
// hop ids) and flushes of VLANs and interfaces that the MAC address machine passes on, over the
// MAC writer and two simulated chips. The loop runs now and then, as it would between events.
//
// A value out of range is the range exception a handler's caller sees; the stops the chip
// helper's callers must keep clear of (a remote host on another interface than the tunnel, the
// invalid and the unprogrammed next hop, which the next-hop agent never hands on) are not
// generated.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "platform/ixo/IxoNextHopId.h"
#include "platform/qor/RangeException.h"
#include "tests/macaddr/MacAddrTestWorld.h"

using namespace MacAddrTest;

namespace {

// A small ring, with the batch limit the agent gives a ring of that size: the writer's
// batches pass through it a part at a time, without making and zeroing a megabyte of ring
// for every input.
constexpr U32 kRingSlots = 256;
constexpr U32 kMaxBatchSize = kRingSlots * SchanAccel::SchanAccelCmdRing::kSlotBytes / 240;

const char* const kIntfs[] = {"Ethernet1", "Ethernet2", "Ethernet3", "Port-Channel1", "Port-Channel2",
                              "Port-Channel3", "Cpu", "Router", "Vxlan1", ""};

Ovix::IntfId intfOf(Fuzz::FuzzInput& in) { return Ovix::IntfId(kIntfs[in.below(std::size(kIntfs))]); }

MacVlanPair keyOf(Fuzz::FuzzInput& in) {
  const U8 last = in.byte();
  const U8 first = in.byte();
  const U32 vlan = in.flag() ? in.below(8) : in.take<U32>();
  return MacVlanPair{Ovix::EthAddr(first, 0x1c, 0x73, 0, 0, last), vlan};
}

void step(Fuzz::FuzzInput& in, SimWorld& w) {
  const Qor::Ptr<Hardware::Vorn::Status>& status = w.sim.vornStatus();
  switch (in.below(13)) {
    case 0: {
      const Ovix::IntfId intf = intfOf(in);
      status->systemPhyPortIdIs(intf, in.take<U16>());
      break;
    }
    case 1: {
      const Ovix::IntfId intf = intfOf(in);
      const bool valid = in.flag(), isLag = in.flag();
      const U32 lagId = in.take<U32>();
      status->lagStatusIs(intf, LagDestinationId{valid, isLag, lagId, in.take<U16>()});
      break;
    }
    case 2: {
      const Ovix::IntfId lag = intfOf(in);
      status->lagStatusDel(lag);
      break;
    }
    case 3: {
      const std::string chip = in.text(12);
      const U16 id = in.take<U16>();
      status->fapIdIs(chip, id);
      status->fapRevMajorIs(chip, in.below(9));
      break;
    }
    case 4: {
      const MacVlanPair key = keyOf(in);
      const Ovix::IntfId intf = intfOf(in);
      (void)w.helper->addHost(key, intf, in.take<U16>(), in.flag(), static_cast<EntryType>(in.byte()));
      break;
    }
    case 5: {
      const MacVlanPair key = keyOf(in);
      (void)w.helper->removeHost(key, static_cast<EntryType>(in.byte()));
      break;
    }
    case 6: {
      const MacVlanPair key = keyOf(in);
      U32 nextHop = in.flag() ? Ixo::IxoNextHopId::kDrop - in.below(2) : in.take<U32>();
      if (nextHop == Ixo::IxoNextHopId::kInvalid || nextHop == Ixo::IxoNextHopId::kUnprogrammed) nextHop = 1;
      const U16 tunnel = in.take<U16>();
      const bool moved = in.flag(), update = in.flag();
      constexpr EntryType kRemote[] = {EntryType::remoteLearned, EntryType::remoteConfigured,
                                       EntryType::peerRemoteLearned, EntryType::remoteReceived};
      (void)w.helper->addRemoteHost(key, Ovix::IntfId("Vxlan1"), nextHop, tunnel, moved,
                                    kRemote[in.below(std::size(kRemote))], update);
      break;
    }
    case 7: {
      const S32 vlan = in.take<S32>();
      w.helper->flushVlanPort(vlan, intfOf(in));
      break;
    }
    case 8: {
      const S32 vlan = in.take<S32>();
      w.helper->flushVlanLag(vlan, intfOf(in));
      break;
    }
    case 9:
      w.helper->flushVlan(in.take<U16>());
      break;
    case 10:
      w.helper->flushAll();
      break;
    case 11:
      w.helper->removeLag(intfOf(in));
      break;
    default:
      w.run();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const U8* data, std::size_t size) {
  Fuzz::FuzzInput in(data, size);
  Fuzz::FuzzLoop loop;
  SimWorld w({{0, 3}, {1, 5}}, kMaxBatchSize, kRingSlots);
  while (!in.empty()) {
    try {
      step(in, w);
    } catch (const Qor::RangeException&) {
    }
  }
  w.run();
  return 0;
}
