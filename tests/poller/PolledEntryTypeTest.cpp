// The entry type a poll gives an entry software wrote, for every entry type: the chip keeps
// the dynamic and software-programmed bits only, so three types read as another.
#include <gtest/gtest.h>

#include "poller/VornMacPollRecordDecoder.h"

namespace {

using Bridging::EntryType;

TEST(PolledEntryType, EveryTypeReadsAsTheTypeOfItsBits) {
  struct Case {
    EntryType written;
    EntryType polled;
  };
  const Case cases[] = {
      {EntryType::learnedDynamic, EntryType::learnedDynamic},
      {EntryType::configuredStatic, EntryType::configuredStatic},
      {EntryType::peerDynamic, EntryType::peerDynamic},
      {EntryType::peerStatic, EntryType::configuredStatic},
      {EntryType::controller, EntryType::peerDynamic},
      {EntryType::remoteLearned, EntryType::remoteLearned},
      {EntryType::remoteConfigured, EntryType::remoteConfigured},
      {EntryType::peerRemoteLearned, EntryType::remoteReceived},
      {EntryType::remoteReceived, EntryType::remoteReceived},
  };
  ASSERT_EQ(std::size(cases), Bridging::kEntryTypeRows.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(Hardware::VornMact::polledEntryTypeOf(c.written), c.polled);
  }
}

}  // namespace
