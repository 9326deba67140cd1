#include "tests/differential/DiffModel.h"

#include <sstream>

#include "tests/macaddr/MacAddrTestWorld.h"

namespace DiffTest {
namespace {

// A chip learns with age status 7; each aging pass lowers it and removes an entry at 0.
constexpr U8 kLearnedAge = 7;
// The receive FEC of chip type 3 switches.
constexpr U32 kReceiveFec = 28668;

std::string hex(U32 v) {
  std::ostringstream os;
  os << "0x" << std::hex << v;
  return os.str();
}

// What a static entry's interface programs: its system port, or the LAG's destination (0xC000
// above the LAG id).
std::string staticDestination(U32 intf, U32 lagId) {
  if (intf < 4) return "port " + std::to_string(kFirstPort + intf);
  return "lag " + hex(0xC000 | lagId);
}
std::string staticShadowDestination(U32 intf, U32 lagId) {
  if (intf < 4) return "DestinationId(" + std::to_string(kFirstPort + intf) + ", 2)";
  return "DestinationId(" + std::to_string(0xC000 | lagId) + ", 3)";
}

}  // namespace

std::string keyText(U8 host, U16 vlan) {
  std::ostringstream os;
  os << MacAddrTest::mac(host) << "/" << vlan;
  return os.str();
}

void DiffModel::apply(const Op& op) {
  const Key k{op.host, op.vlan};
  switch (op.kind) {
    case OpKind::staticSet:
      statics_[k] = op.arg;
      learned_.erase(k);
      staticChanged_.insert(k);
      break;
    case OpKind::staticDel:
      statics_.erase(k);
      staticChanged_.insert(k);
      break;
    case OpKind::remoteAdd:
      remotes_[k] = op.arg;
      break;
    case OpKind::remoteDel:
      remotes_.erase(k);
      break;
    case OpKind::learn:
      if (pendingFlushes_.empty() && !statics_.contains(k) && !staticChanged_.contains(k)) learned_[k] = Learned{static_cast<U16>(op.arg), kLearnedAge};
      break;
    case OpKind::aging:
      agingPass();
      break;
    case OpKind::flush:
      pendingFlushes_.push_back(op);
      break;
    case OpKind::quiesce:
      for (const Op& f : pendingFlushes_) flush(f);
      pendingFlushes_.clear();
      staticChanged_.clear();
      break;
    case OpKind::parity:
      // The recovery writes the shadow's entries back and removes what software never wrote;
      // the chip's own entries it keeps, except the one the damage took.
      // The recovery then asks for an aging pass.
      if (op.chip == DiffTest::kUpdaterChip && op.damage == kLost) learned_.erase(k);
      agingPass();
      break;
    case OpKind::lagDest:
      lagId_ = op.arg;
      break;
    case OpKind::vlanCpu:
      if (op.arg == 0) {
        vlans_.erase(op.vlan);
      } else {
        vlans_[op.vlan] = op.arg == 2;
      }
      break;
    case OpKind::bridgeMac:
      bridgeMac_ = op.host;
      break;
    case OpKind::routerMac:
      if (op.arg != 0) {
        routerMacs_.insert(k);
      } else {
        routerMacs_.erase(k);
      }
      break;
    case OpKind::lagMember:  // no host is learned on the LAG; its static entries stay
    case OpKind::poll:
    case OpKind::hold:
    case OpKind::release:
      break;
  }
}

// A chip learns with age status 7; each pass lowers it and removes an entry at 0.
void DiffModel::agingPass() {
  for (auto it = learned_.begin(); it != learned_.end();) {
    if (it->second.age == 0) {
      it = learned_.erase(it);
    } else {
      --it->second.age;
      ++it;
    }
  }
}

// A flush takes the chip-learned entries of its VLAN on its port; a LAG holds none of them.
void DiffModel::flush(const Op& f) {
  std::erase_if(learned_, [&f](const auto& kv) {
    const bool vlan = f.vlan == 0 || kv.first.vlan == f.vlan;
    const bool intf = f.arg == 0 || (f.arg <= 4 && kv.second.port == kFirstPort + f.arg - 1);
    return vlan && intf;
  });
}

TableView DiffModel::expected() const {
  TableView v;
  for (const char* t : {"chip1", "chip2", "shadow", "macTableIn", "routerMacTable"}) v[t];
  // A router MAC (the bridge MAC or a union entry of VLAN 0 or V) in every configured VLAN V
  // with "Cpu", to the receive FEC, behind "Router" as routing is on; the shadow follows the
  // router MAC table, and the poll brings the entry into macTableIn.
  for (const auto& [vlan, cpu] : vlans_) {
    if (!cpu) continue;
    std::set<U8> hosts;
    if (bridgeMac_ != 0) hosts.insert(bridgeMac_);
    for (const Key& r : routerMacs_) {
      if (r.vlan == 0 || r.vlan == vlan) hosts.insert(r.host);
    }
    for (const U8 host : hosts) {
      const std::string key = keyText(host, vlan);
      for (const char* chip : {"chip1", "chip2"}) v[chip].insert(key + " fec " + hex(kReceiveFec) + " sw");
      v["routerMacTable"].insert(key + " Router configuredStatic");
      v["shadow"].insert(key + " configuredStatic DestinationId(" + std::to_string(kReceiveFec) + ", 5)");
      v["macTableIn"].insert(key + " Router configuredStatic");
    }
  }
  for (const auto& [k, intf] : statics_) {
    const std::string key = keyText(k.host, k.vlan);
    for (const char* chip : {"chip1", "chip2"}) v[chip].insert(key + " " + staticDestination(intf, lagId_) + " sw");
    v["shadow"].insert(key + " configuredStatic " + staticShadowDestination(intf, lagId_));
    v["macTableIn"].insert(key + " " + kStaticIntfs[intf] + " configuredStatic");
  }
  for (const auto& [k, fec] : remotes_) {
    const std::string key = keyText(k.host, k.vlan);
    for (const char* chip : {"chip1", "chip2"}) v[chip].insert(key + " fec " + hex(fec) + " sw");
    v["shadow"].insert(key + " remoteConfigured DestinationId(" + std::to_string(fec) + ", 5)");
    v["macTableIn"].insert(key + " Vxlan1 remoteConfigured");
  }
  for (const auto& [k, l] : learned_) {
    const std::string key = keyText(k.host, k.vlan);
    v["chip1"].insert(key + " port " + std::to_string(l.port) + " dyn");
    v["macTableIn"].insert(key + " Ethernet" + std::to_string(l.port - kFirstPort + 1) + " learnedDynamic");
    // The poller writes the learned hosts into the bridging status, whose hosts the shadow takes.
    v["shadow"].insert(key + " learnedDynamic DestinationId(" + std::to_string(l.port) + ", 2)");
  }
  return v;
}

}  // namespace DiffTest
