// The reference model of a differential run: what every chip's MAC table, the shadow table and
// macTableIn must hold at a quiescent point, kept from the operations alone. Each table is a
// set of text rows, so agent and model compare exactly and a difference prints readably.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/differential/DiffOp.h"

namespace DiffTest {

// Table name ("chip1", "chip2", "shadow", "macTableIn", "routerMacTable") to its rows.
using TableView = std::map<std::string, std::set<std::string>>;

class DiffModel {
 public:
  void apply(const Op& op);
  TableView expected() const;

 private:
  void flush(const Op& f, U32 lag);
  void agingPass();
  void synchronise();
  void download(U8 chip);
  void reprogramPeerHosts();
  bool stalePeerHosts() const;

  struct Key {
    U8 host;
    U16 vlan;
    friend auto operator<=>(const Key&, const Key&) = default;
  };
  struct Learned {
    U16 port;     // 0 on Port-Channel1
    U8 age;
    U32 lag = 0;  // on Port-Channel1: its LAG id when learned
    U32 fec = 0;  // behind the VXLAN tunnel: the next hop's FEC
    bool onLag() const { return port == 0 && fec == 0; }
  };
  // A peer's host the agent programmed on Port-Channel1.
  struct Peer {
    U32 lag;  // Port-Channel1's LAG id when written
    U8 age;
  };
  void writePeerHost(const Key& k, U32 lag);
  bool refreshes(const Key& k, const Peer& p) const;

  std::map<Key, U32> statics_;  // interface index
  std::map<Key, U32> remotes_;  // FEC
  // The dynamic entries of chip 1 (learned from traffic) and of chip 2 (written by downloads).
  std::array<std::map<Key, Learned>, 2> learned_;
  std::map<Key, Learned> shadowLearned_;  // the updater's, as the last poll brought them in
  // Flushes run at the next poll, so they take what was learned up to then.
  std::vector<std::pair<Op, U32>> pendingFlushes_;  // with Port-Channel1's LAG id then
  std::set<Key> staticChanged_;  // since the last quiescent point
  U32 lagId_ = kLagIds[0];        // Port-Channel1's
  std::map<U16, bool> vlans_;     // configured VLANs: whether "Cpu" is a member
  U8 bridgeMac_ = 0;              // none at the start
  std::set<Key> routerMacs_;      // the union's entries
  std::set<U32> lagMembers_{0, 1};  // Port-Channel1's, by index into kStaticIntfs
  bool held_ = false;  // completions held since the last quiescent point
  U8 detached_ = 0;                 // the chip whose coprocessor is detached; 0: none
  bool mlagPeer_ = false;           // Port-Channel1 an MLAG interface, the switch in peer state
  std::set<Key> peerHosts_;         // the hosts the MLAG peer reports on Port-Channel1
  // The peer's hosts the agent programmed on Port-Channel1 (the LAG id then), on each chip with
  // their age, and in the shadow.
  std::array<std::map<Key, Peer>, 2> peer_;
  std::map<Key, U32> shadowPeer_;
  std::set<Key> polledPeer_;  // the peer's hosts of the shadow a poll took into macTableIn

  // Port-Channel2: its LAG id (0: it does not exist) and whether its destination is usable.
  U32 lag2Id_ = 0;
  bool lag2Usable_ = false;
  bool latePortPresent_ = false;  // Ethernet9 has its system port
  // The interface a LAG id names now; none (-1) when no LAG with a usable destination has it.
  int lagIntfOf(U32 lagId) const;
  bool lagGuardsHold() const;
  bool onLag(const Key& k) const;
  bool staticOnLag() const;
  bool routerHostOnLag() const;
  bool peerEntriesHeld() const;

  // Peer-configured entries on a port (kStaticIntfs index), which the chip holds as static.
  std::map<Key, U32> peerStatics_;
  // Software-programmed dynamic entries that are not the MLAG peer's LAG hosts: controller
  // entries on a port, peer-learned remote hosts and received remote hosts behind a FEC.
  enum class SwKind : U8 { controller, peerRemote, received };
  struct SwDynamic {
    SwKind kind;
    U32 dest;  // a port's kStaticIntfs index, or a FEC
    U8 age = 7;
  };
  std::array<std::map<Key, SwDynamic>, 2> swDynamic_;
  // What the shadow and macTableIn hold of them (macTableIn loses one at the first full poll
  // that does not find it on the updater, and the shadow with it).
  std::map<Key, SwDynamic> shadowSwDynamic_;
  std::set<Key> peerReports_;   // the peer-learned remote hosts the MLAG peer reports
  std::set<U32> lostTunnels_;   // the FECs whose next hop has no tunnel
  bool swDynamicSince_ = false;  // the shadow has held one since the last quiescent point
  bool lagChangedSince_ = false;  // a LAG's destination changed since the last quiescent point
  bool refreshDue() const;
  void writeSwDynamic(const Key& k, const SwDynamic& d);
  void removeEverywhere(const Key& k);
  bool tunnelLost(U32 fec) const { return lostTunnels_.contains(fec); }
};

// The row texts shared by the model and the agent's side.
std::string keyText(U8 host, U16 vlan);

}  // namespace DiffTest
