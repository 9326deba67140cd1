// Fixed-width integers and the framework's small value types.
#pragma once

#include <cstdint>
#include <string>

using U8 = std::uint8_t;
using U16 = std::uint16_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;
using S8 = std::int8_t;
using S16 = std::int16_t;
using S32 = std::int32_t;
using S64 = std::int64_t;

namespace Qor {

// Time in seconds on the activity loop's clock.
using Seconds = double;
// The name of an entity.
using Name = std::string;
// Immutable text.
using String8 = std::string;

}  // namespace Qor
