/*
 * Prints the redundancy enums by name and wires the switchover stages to the status's notifiees.
 */
#include "platform/state/RedundancyStatus.h"

#include <array>

namespace Redundancy {

namespace {

// Indexed by the enum's numeric value, so the order of the names must follow the enumerators.
constexpr std::array<const char*, 4> kProtocolNames{"unknown", "simplex", "rpr", "sso"};
constexpr std::array<const char*, 6> kModeNames{"unknown", "disabled", "initializing", "standby", "switchover", "active"};

template <std::size_t N>
std::ostream& printName(std::ostream& os, const std::array<const char*, N>& names, U8 value) {
  // With the four protocol names, 2 prints "rpr" while 4 falls through and prints as a number;
  // without the conversion to unsigned, a U8 would print as a character.
  if (value < N) return os << names[value];
  return os << unsigned{value};
}

}  // namespace

std::ostream& operator<<(std::ostream& os, RedundancyProtocol p) {
  return printName(os, kProtocolNames, static_cast<U8>(p));
}
std::ostream& operator<<(std::ostream& os, RedundancyMode m) { return printName(os, kModeNames, static_cast<U8>(m)); }

RedundancyStatus::RedundancyStatus(Qor::Name name)
    : Qor::Entity(std::move(name)),
      switchoverStage_([this](const std::string& s) { notifiees_.notify(&Notifiee::onSwitchoverStage, s); }, false) {}

}  // namespace Redundancy
