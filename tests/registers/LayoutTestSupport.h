// Helpers shared by the register layout tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "registers/VornMactAgeMachineCurrentIndex.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "registers/VornMactEventFifoConfiguration.h"
#include "registers/VornMactEventFifoHighThreshold.h"
#include "registers/VornMactFlushDbRequest.h"
#include "registers/VornMactMngmntReqFluDbConfiguration.h"
#include "tests/support/StopText.h"

namespace LayoutTest {

using TestSupport::stopText;

using AllLayouts =
    std::tuple<Hardware::VornMactCpuRequestRequest, Hardware::VornMactFlushDbRequest,
               Hardware::VornMactAgeMachineCurrentIndex, Hardware::VornMactEventFifoConfiguration,
               Hardware::VornMactEventFifoHighThreshold, Hardware::VornMactMngmntReqFluDbConfiguration>;

// Calls fn.template operator()<Layout>() for each of the six layout classes.
template <class Fn>
void forEachLayout(Fn&& fn) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (fn.template operator()<std::tuple_element_t<I, AllLayouts>>(), ...);
  }(std::make_index_sequence<std::tuple_size_v<AllLayouts>>());
}

// The field table of a layout class, as its rows were written.
template <class L>
constexpr const auto& fieldsOf() {
  if constexpr (std::is_same_v<L, Hardware::VornMactCpuRequestRequest>)
    return Hardware::VornMactLayout::CpuRequestRequestTable::kFields;
  else if constexpr (std::is_same_v<L, Hardware::VornMactFlushDbRequest>)
    return Hardware::VornMactLayout::FlushDbRequestTable::kFields;
  else if constexpr (std::is_same_v<L, Hardware::VornMactAgeMachineCurrentIndex>)
    return Hardware::VornMactLayout::AgeMachineCurrentIndexTable::kFields;
  else if constexpr (std::is_same_v<L, Hardware::VornMactEventFifoConfiguration>)
    return Hardware::VornMactLayout::EventFifoConfigurationTable::kFields;
  else if constexpr (std::is_same_v<L, Hardware::VornMactEventFifoHighThreshold>)
    return Hardware::VornMactLayout::EventFifoHighThresholdTable::kFields;
  else
    return Hardware::VornMactLayout::MngmntReqFluDbConfigurationTable::kFields;
}

template <class L>
const char* className() {
  if constexpr (std::is_same_v<L, Hardware::VornMactCpuRequestRequest>)
    return "VornMactCpuRequestRequest";
  else if constexpr (std::is_same_v<L, Hardware::VornMactFlushDbRequest>)
    return "VornMactFlushDbRequest";
  else if constexpr (std::is_same_v<L, Hardware::VornMactAgeMachineCurrentIndex>)
    return "VornMactAgeMachineCurrentIndex";
  else if constexpr (std::is_same_v<L, Hardware::VornMactEventFifoConfiguration>)
    return "VornMactEventFifoConfiguration";
  else if constexpr (std::is_same_v<L, Hardware::VornMactEventFifoHighThreshold>)
    return "VornMactEventFifoHighThreshold";
  else
    return "VornMactMngmntReqFluDbConfiguration";
}

// A zeroed buffer large enough for every layout, with a view of L over it.
template <class L>
struct View {
  View(Hardware::ChipType chipType, U8 variant, U16 len = 32, bool bufferInitialized = false)
      : view(chipType, buf.data(), len, bufferInitialized, variant) {}
  std::array<U8, 40> buf{};
  L view;
};

// The image words of a buffer (little-endian 32-bit words).
template <std::size_t N>
std::array<U32, N / 4> words(const std::array<U8, N>& buf) {
  std::array<U32, N / 4> w{};
  for (std::size_t i = 0; i < N; ++i) w[i / 4] |= U32{buf[i]} << (8 * (i % 4));
  return w;
}

// A by-id write of value through a view of len bytes, and the stop it must give ("" for none).
struct SetFieldCase {
  Hardware::ChipType chipType;
  U32 id;
  U64 value;
  U16 len;
  const char* stop;
};

template <class L>
void expectSetFieldStops(std::span<const SetFieldCase> cases) {
  for (const SetFieldCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chipType << " " << c.id << " " << c.value << " " << c.len);
    View<L> v(c.chipType, 0, c.len);
    EXPECT_EQ(stopText([&] { v.view.setField64(c.id, c.value); }), c.stop);
  }
}

inline constexpr std::array<Hardware::ChipType, 7> kSupportedChipTypes{3, 4, 5, 7, 8, 9, 10};

}  // namespace LayoutTest
