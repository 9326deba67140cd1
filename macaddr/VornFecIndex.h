// The chip family's receive and drop FEC indexes for layer-2 traffic. They follow the
// revision major of the oldest chip in the system when the chip status says so, otherwise its
// FAP type. The drop FEC index is always one above the receive FEC index.
#pragma once

#include "platform/qor/Ptr.h"
#include "platform/vorn/Status.h"

namespace Hardware::VornMact {

U32 vornFecReceiveL2FecIndex(const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus);
U32 vornFecDropFecIndex(const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus);

// The receive FEC index of a revision major; stops the process for a major it does not list.
U32 receiveL2FecIndexForRevMajor(Hardware::Vorn::FapRevMajor fapRevMajor);

}  // namespace Hardware::VornMact
