// Drives the switch of DiffWorld and the reference model with the same operations, compares
// them at every quiescent point, and shrinks a failing list by dropping operations.
#pragma once

#include <string>
#include <vector>

#include "tests/differential/DiffModel.h"

namespace DiffTest {

struct RunResult {
  bool agreed = true;
  std::size_t step = 0;  // the quiescent point (or the operation that stopped) that disagreed
  std::string difference;
};

// Runs ops on a new world with its own manual-clock loop.
RunResult runOps(const std::vector<Op>& ops);

// The shortest list found, by dropping operations one at a time, that still disagrees; it ends
// at the failing quiescent point.
std::vector<Op> shrinkOps(std::vector<Op> ops, const RunResult& failure);

// The seed, the step, the difference and the shortest list, for a person to replay.
std::string failureReport(U64 seed, const RunResult& failure, const std::vector<Op>& shortest);

}  // namespace DiffTest
