// Runs the runner program as a user would, with its standard output and standard error into one
// pipe: to its end, returning what it wrote and how it ended, or while it runs, reading its
// output as it comes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace RunnerTest {

struct Ran {
  int exitStatus;  // the exit status, or 128 + the signal that stopped it
  std::string output;
};

// argv after the program name; env entries "NAME=VALUE" added to the test's environment.
Ran runRunner(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

class RunningRunner {
 public:
  explicit RunningRunner(const std::vector<std::string>& args);
  // Kills the runner if it still runs, and waits for it.
  ~RunningRunner();
  RunningRunner(const RunningRunner&) = delete;
  RunningRunner& operator=(const RunningRunner&) = delete;

  // The next whole line of output, waiting for it; empty at the end of the output.
  std::string readLine();
  bool running();

 private:
  pid_t pid_;
  int fd_;
  bool reaped_ = false;
  std::string pending_;
};

}  // namespace RunnerTest
