// The road a flush of the MAC table takes, chosen from the FAP type of the oldest chip in the
// system. The flush writer and the flush-database access writer both read this one choice, so
// that a flush never waits for an access switch-on that the access writer would not send.
//
// - direct: with the OLP off, the flush traversals go out at once;
// - fluDbAccess: with the OLP off, the management request access to the flush database is
//   switched on first and off again after the flush (chips of FAP type 4, chip types 5 to 10,
//   which have that register).
// FAP types that the table does not list take the direct road.
#pragma once

#include <array>
#include <ostream>

#include "platform/vorn/ChipTable.h"

namespace Hardware::VornMact {

enum class FlushRoad { direct, fluDbAccess };

struct FlushRoadRow {
  Hardware::Vorn::FapType oldestFapType;
  FlushRoad road;
};

inline constexpr std::array<FlushRoadRow, 4> kFlushRoads{{
    {1, FlushRoad::direct},
    {2, FlushRoad::direct},
    {3, FlushRoad::direct},
    {Hardware::Vorn::fapTypeGen4_, FlushRoad::fluDbAccess},
}};

constexpr FlushRoad flushRoad(Hardware::Vorn::FapType oldestFapType) {
  for (const FlushRoadRow& row : kFlushRoads) {
    if (row.oldestFapType == oldestFapType) return row.road;
  }
  return FlushRoad::direct;
}

inline std::ostream& operator<<(std::ostream& os, FlushRoad road) {
  return os << (road == FlushRoad::direct ? "direct" : "fluDbAccess");
}

}  // namespace Hardware::VornMact
