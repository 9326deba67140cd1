// When the redundancy state lets the agent start: a decision table over the redundancy
// protocol and mode, read top to bottom, the first matching row deciding. Under protocol 3
// (sso) the agent starts in mode 5, in mode 4 once the switchover stage
// "HwSyncWaitForSlowCards" is complete, waits in mode 3, and any other mode is fatal; under
// any other protocol it starts at once.
#pragma once

#include <array>

#include "platform/state/RedundancyStatus.h"

namespace Hardware::VornMact {

enum class RedundancyGateAction : U8 {
  start,
  startWhenSlowCardsSynced,  // start once the "HwSyncWaitForSlowCards" stage is complete
  standby,                   // "In redundancy standby mode": wait
  unexpectedMode,            // "Unexpected redundancy mode": fatal
};

struct RedundancyGateRow {
  bool ssoProtocol;  // the row applies under protocol 3, else under every other protocol
  bool anyMode;      // the row applies to every mode
  Redundancy::RedundancyMode mode;
  RedundancyGateAction action;
};

inline constexpr std::array<RedundancyGateRow, 5> kRedundancyGate{{
    {false, true, Redundancy::RedundancyMode::unknown, RedundancyGateAction::start},
    {true, false, Redundancy::RedundancyMode::active, RedundancyGateAction::start},
    {true, false, Redundancy::RedundancyMode::switchover, RedundancyGateAction::startWhenSlowCardsSynced},
    {true, false, Redundancy::RedundancyMode::standby, RedundancyGateAction::standby},
    {true, true, Redundancy::RedundancyMode::unknown, RedundancyGateAction::unexpectedMode},
}};

constexpr RedundancyGateAction redundancyGateAction(Redundancy::RedundancyProtocol protocol,
                                                    Redundancy::RedundancyMode mode) {
  const bool sso = protocol == Redundancy::RedundancyProtocol::sso;
  for (const RedundancyGateRow& row : kRedundancyGate) {
    if (row.ssoProtocol == sso && (row.anyMode || row.mode == mode)) return row.action;
  }
  return RedundancyGateAction::unexpectedMode;
}

// The redundancy state is active: protocol other than 3, or mode 5.
constexpr bool redundancyActive(Redundancy::RedundancyProtocol protocol, Redundancy::RedundancyMode mode) {
  return protocol != Redundancy::RedundancyProtocol::sso || mode == Redundancy::RedundancyMode::active;
}

}  // namespace Hardware::VornMact
