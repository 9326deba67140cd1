// tools/difftest: runs differential seeds one after another for as long as asked, prints each
// disagreement with its seed, step and shortest operation list, and the operations per second.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/qor/FatalAssertion.h"
#include "tests/differential/DiffRunner.h"

int main(int argc, char** argv) {
  if (argc > 3) {
    std::cerr << "usage: " << argv[0] << " [seconds] [first seed]\n";
    return 2;
  }
  char* end = nullptr;
  const long seconds = argc > 1 ? std::strtol(argv[1], &end, 10) : 60;
  // The end pointer is read only when an argument was given, as it is null otherwise. "60s" is
  // refused because parsing stops at the "s", and an empty argument because it parses as 0.
  if (argc > 1 && (*end != '\0' || seconds <= 0)) {
    std::cerr << "difftest: seconds must be a positive number\n";
    return 2;
  }
  const unsigned long long firstSeed = argc > 2 ? std::strtoull(argv[2], &end, 10) : 1000;
  if (argc > 2 && *end != '\0') {
    std::cerr << "difftest: the first seed must be a number\n";
    return 2;
  }
  // Installed before the first runOps, so that it is in force for every seed.
  Qor::fatalAssertionHandlerIs(&Qor::fatalAssertionHandlerThrow);
  constexpr std::size_t kOpsPerSeed = 400;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(seconds);
  U64 seed = firstSeed;
  U64 ops = 0;
  U64 failures = 0;
  // The deadline is checked only between seeds, so a run lasts until the current seed, with any
  // shrinking, is finished. The increment follows each pass: three passes from 1000 leave seed at
  // 1003, and the summary prints 1000 to 1002.
  for (; std::chrono::steady_clock::now() < deadline; ++seed) {
    const std::vector<DiffTest::Op> list = DiffTest::generateOps(seed, kOpsPerSeed);
    const DiffTest::RunResult r = DiffTest::runOps(list);
    ops += list.size();
    if (!r.agreed) {
      ++failures;
      std::cout << DiffTest::failureReport(seed, r, DiffTest::shrinkOps(list, r)) << std::flush;
    }
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "difftest: seeds " << firstSeed << " to " << seed - 1 << ", " << ops << " operations, "
            << static_cast<U64>(static_cast<double>(ops) / elapsed) << " operations per second, " << failures
            << " disagreeing\n";
  // Status 1 means that a seed disagreed, while 2 is kept for bad arguments.
  return failures == 0 ? 0 : 1;
}
