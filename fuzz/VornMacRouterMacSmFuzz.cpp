// The router MAC machines under the state other agents write, in any order: routing flags, the
// bridge MAC, VLANs and their members, the router MAC union's entries (any VLAN id) and chips'
// coprocessors coming and going, with the machines made at a point the input picks. Every
// entry the router MAC table holds must be a static entry under its own key.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "platform/qor/RangeException.h"
#include "tests/macaddr/VornMacRouterMacTestWorld.h"

using namespace RouterMacTest;

namespace {

const char* const kMembers[] = {"Cpu", "Ethernet1", "Ethernet2", "Router", ""};

Ovix::EthAddr macOf(Fuzz::FuzzInput& in) {
  const U8 last = in.byte();
  const U8 first = in.byte();
  return in.flag() ? Ovix::EthAddr() : Ovix::EthAddr(first, 0x1c, 0x73, 0, 0, last);
}

void step(Fuzz::FuzzInput& in, World& w) {
  switch (in.below(11)) {
    case 0:
      w.routing->routingIs(in.flag());
      break;
    case 1:
      w.routing6->routingIs(in.flag());
      break;
    case 2:
      w.config->bridgeMacAddrIs(macOf(in));
      break;
    case 3: {
      const U16 vlan = in.take<U16>();
      w.vlanIs(vlan, in.flag());
      break;
    }
    case 4:
      w.config->vlanConfigDel(Bridging::VlanId(in.take<U16>()));
      break;
    case 5: {
      const Qor::Ptr<Bridging::VlanConfig> vlan = w.vlan(in.take<U16>());
      const Ovix::IntfId member(kMembers[in.below(std::size(kMembers))]);
      if (vlan && in.flag()) vlan->intfIs(member);
      else if (vlan) vlan->intfDel(member);
      break;
    }
    case 6: {
      const U16 vlan = in.take<U16>();
      w.urmd->routerMacIs({vlan, macOf(in)}, in.flag());
      break;
    }
    case 7: {
      const U16 vlan = in.take<U16>();
      w.urmd->routerMacDel({vlan, macOf(in)});
      break;
    }
    case 8: {
      const std::string name = in.text(8);
      const U32 fap = in.below(SchanAccel::Fapmask::kMaxFaps);
      w.attached->coprocessorIs(name, SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(fap)), in.byte()));
      break;
    }
    case 9:
      w.attached->coprocessorDel(in.text(8));
      break;
    default:
      if (!w.sm) w.start();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const U8* data, std::size_t size) {
  Fuzz::FuzzInput in(data, size);
  Fuzz::FuzzLoop loop;
  World w;
  w.vornStatus->oldestFapInSystemIs(in.flag() ? 3 : 4);
  while (!in.empty()) {
    try {
      step(in, w);
    } catch (const Qor::RangeException&) {  // as the loop catches it of a handler
    }
  }
  if (!w.sm) w.start();
  for (const auto& [key, entry] : w.table->macEntry()) {
    if (entry.key() != key || entry.entryType() != Bridging::EntryType::configuredStatic) std::abort();
  }
  return 0;
}
