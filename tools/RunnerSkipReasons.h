// The trace lines that say why a static entry did not reach a chip or left it: the lines of
// every facility that can refuse, drop or move an entry (the shadow, the MAC programming and its
// interface helper, the parity recovery and the poll), kept while the agent runs, and picked
// for one static entry at the end.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/qor/Trace.h"
#include "tools/RunnerSwitch.h"

namespace Runner {

class SkipReasons {
 public:
  struct Source {
    const char* facility;
    U32 levels;  // the levels whose lines say why, as a mask
  };
  // The poll's level 7 says when it removes an entry from macTableIn or takes it for a move; its
  // levels 0 to 2 say which polled records the decode refused.
  static constexpr std::array<Source, 5> kSources{{
      {"VornMactShadow", 0x7},
      {"VornMacAddrSm", 0x7},
      {"VornCommonSm", 0x7},
      {"VornMactParityHandlerSm", 0x7},
      {"VornMacPollerHandle", 0x7 | (1U << 7)},
  }};

  // Turns on the sources' levels besides those already on.
  static void enableSources();
  // Keeps the line when it comes from a source at one of its levels.
  void take(const Qor::TraceLine& line);
  // The lines kept that name the entry's MAC, end with its interface, or name its system port
  // as the poll decode does; each distinct line once, in the order first traced.
  std::vector<std::string> about(const StaticMac& m, std::optional<U16> systemPort) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace Runner
