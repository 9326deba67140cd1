/*
 * Checks how MAC addresses are turned into colon and dotted text and how interface names are
 * shortened, comparing each result with a separately formatted or hand-written string.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "cli/CliTextForms.h"

namespace Hardware::VornMact {
namespace {

TEST(CliTextForms, AddressTextIsTheStandardTextFormAndTheDisplayStringGroupsByFour) {
  const std::vector<Ovix::EthAddr> macs = {Ovix::EthAddr(), Ovix::EthAddr(0xff, 0xff, 0xff, 0xff, 0xff, 0xff),
                                          Ovix::EthAddr(0x01, 0x23, 0x45, 0x67, 0x89, 0xab),
                                          Ovix::EthAddr(0x00, 0x1c, 0x73, 0xa0, 0x0f, 0xf0)};
  for (const Ovix::EthAddr& m : macs) {
    // Six pairs of digits and five colons make 17 characters, plus the terminating null.
    char expected[18];
    std::snprintf(expected, sizeof expected, "%02x:%02x:%02x:%02x:%02x:%02x", m.byte(0), m.byte(1), m.byte(2),
                  m.byte(3), m.byte(4), m.byte(5));
    SCOPED_TRACE(expected);
    // The leading x shows that textAppend adds to the string and keeps what it holds.
    std::string text = "x";
    m.textAppend(text);
    EXPECT_EQ(text, std::string("x") + expected);
    EXPECT_EQ(m.text(), expected);
  }
  EXPECT_EQ(ethAddrDisplayString(Ovix::EthAddr(0x01, 0x23, 0x45, 0x67, 0x89, 0xab)), "0123.4567.89ab");
}

TEST(CliTextForms, InterfaceShortNames) {
  // Cpu, Router and the empty name come back unchanged; the number is optional, so Ethernet alone
  // gives Et.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Ethernet17", "Et17"}, {"Port-Channel5", "Po5"}, {"Vxlan1", "Vx1"}, {"Vlan10", "Vl10"},
      {"Cpu", "Cpu"},         {"Router", "Router"},    {"", ""},          {"Ethernet", "Et"},
  };
  for (const auto& [name, shortName] : cases) EXPECT_EQ(intfShortName(name), shortName) << name;
}

}  // namespace
}  // namespace Hardware::VornMact
