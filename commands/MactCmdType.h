// The kind of every hardware command that the agent sends to the chip's MAC table block.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/qor/Types.h"

namespace Hardware::VornMact {

enum MactCmdType : U32 {
  macPoll_ = 0,
  macPollDiff_ = 1,
  cliPollAll_ = 2,
  cliPollUcast_ = 3,
  cliPollMcast_ = 4,
  macAging_ = 5,
  macEventFifoCfg_ = 6,
  macInsert_ = 7,
  macDelete_ = 8,
  macFlush_ = 9,
  macMark_ = 10,
  macSweep_ = 11,
  macMngmntReqAccessFluDb_ = 12,
};

// The text form: the enumerator's name without its trailing underscore ("macInsert"); a value
// outside 0 to 12 as "MactCmdType(13)".
std::string text(MactCmdType type);
std::ostream& operator<<(std::ostream& os, MactCmdType type);
// The value of a name in the text form; nothing for any other text.
std::optional<MactCmdType> mactCmdTypeFromText(std::string_view text);

}  // namespace Hardware::VornMact
