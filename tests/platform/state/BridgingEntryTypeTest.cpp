/*
 * Checks the entry-type predicates against a table written by hand, over all 256 values of a byte,
 * then how an invalid type prints and which VLAN ids are refused.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/state/BridgingEntryType.h"
#include "platform/state/BridgingTypes.h"

namespace {

using Bridging::EntryType;

struct Flags {
  bool configured, dynamic, controller, remote, peer;
};

// The table of the entry types, written out independently of the one in the code.
bool expectedFlags(U8 v, Flags& f) {
  // Rows 8 and 11 carry the same flags, so the flags alone don't identify a type. Values 1 to 3
  // and those above 11 fall to the default, invalid and with no flag set.
  switch (v) {
    case 0: f = {false, true, false, false, false}; return true;
    case 4: f = {true, false, false, false, false}; return true;
    case 5: f = {false, true, false, false, true}; return true;
    case 6: f = {true, false, false, false, true}; return true;
    case 7: f = {false, false, true, false, false}; return true;
    case 8: f = {false, true, false, true, false}; return true;
    case 9: f = {true, false, false, true, false}; return true;
    case 10: f = {false, true, false, true, true}; return true;
    case 11: f = {false, true, false, true, false}; return true;
    default: f = {false, false, false, false, false}; return false;
  }
}

}  // namespace

TEST(BridgingEntryType, EveryValueHasTheFlagsOfItsRow) {
  // The counter is wider than a byte on purpose: a U8 would wrap from 255 to 0 and the loop would
  // not end.
  for (unsigned v = 0; v <= 255; ++v) {
    SCOPED_TRACE(v);
    const auto t = static_cast<EntryType>(v);
    Flags f{};
    const bool valid = expectedFlags(static_cast<U8>(v), f);
    EXPECT_EQ(Bridging::isEntryTypeInvalid(t), !valid);
    EXPECT_EQ(Bridging::isEntryTypeConfigured(t), f.configured);
    EXPECT_EQ(Bridging::isEntryTypeDynamic(t), f.dynamic);
    EXPECT_EQ(Bridging::isEntryTypeController(t), f.controller);
    EXPECT_EQ(Bridging::isEntryTypeRemote(t), f.remote);
    EXPECT_EQ(Bridging::isEntryTypePeer(t), f.peer);
  }
}

TEST(BridgingEntryType, InvalidValuePrintsItsNumber) {
  std::ostringstream s;
  s << static_cast<EntryType>(3) << " " << EntryType::remoteLearned;
  EXPECT_EQ(s.str(), "invalidEntryType(3) remoteLearned");
}

TEST(BridgingVlanId, OutsideOneTo4094Throws) {
  EXPECT_EQ(Bridging::VlanId(1).value(), 1);
  EXPECT_EQ(Bridging::VlanId(4094).value(), 4094);
  // 0x10001 has 1 in its low 16 bits, so it is refused only if the range is checked before the
  // value is narrowed.
  for (U32 bad : {0U, 4095U, 0x10001U}) {
    SCOPED_TRACE(bad);
    try {
      Bridging::VlanId v(bad);
      ADD_FAILURE() << "no exception";
    } catch (const Qor::RangeException& e) {
      EXPECT_STREQ(e.what(), "VlanId::value < 1 or > 4094 not allowed");
    }
  }
}
